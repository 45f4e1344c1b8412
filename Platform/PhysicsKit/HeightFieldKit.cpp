#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <cstring>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace PhysicsKit
{
HeightFieldDesc::HeightFieldDesc()
    : nbRows(0), nbColumns(0), format(kHeightFieldS16TM), sampleStride(4), samples(nullptr), verticalExtent(0.0f),
      thickness(0.0f), convexEdgeThreshold(0.0f), flags(0)
{
}

bool HeightFieldDesc::IsValid() const
{
    const uint64_t count = uint64_t(nbRows) * nbColumns;
    return nbRows >= 2 && nbColumns >= 2 && count < (1u << 28) && format == kHeightFieldS16TM &&
           sampleStride >= 4 && samples != nullptr;
}

bool HeightField::LoadFromDesc(const HeightFieldDesc& desc)
{
    if (!desc.IsValid())
        return false;
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    m_Heights.assign(size_t(m_Rows) * m_Columns, 0);
    m_Materials.assign(2 * m_Heights.size(), 0);
    if (!ModifySamples(0, 0, desc))
        return false;
    // The shapes over the old samples see the new ones only when rebuilt.
    for (Shape* shape : m_Users)
        shape->Rebuild();
    return true;
}

bool HeightField::ModifySamples(uint32_t startRow, uint32_t startColumn, const HeightFieldDesc& block)
{
    if (block.format != kHeightFieldS16TM || block.sampleStride < 4 || block.samples == nullptr ||
        startRow > m_Rows || startColumn > m_Columns || block.nbRows > m_Rows - startRow ||
        block.nbColumns > m_Columns - startColumn)
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(block.samples);
    for (uint32_t r = 0; r < block.nbRows; r++)
    {
        for (uint32_t c = 0; c < block.nbColumns; c++)
        {
            const uint8_t* sample = source + (size_t(r) * block.nbColumns + c) * block.sampleStride;
            const size_t index = size_t(startColumn + c) * m_Rows + (startRow + r);
            int16_t height;
            std::memcpy(&height, sample, sizeof(height));
            m_Heights[index] = height;
            m_Materials[2 * index] = sample[2] & 0x7F;
            m_Materials[2 * index + 1] = sample[3] & 0x7F;
        }
    }
    return true;
}

void HeightField::RemoveUser(Shape& shape)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), &shape), m_Users.end());
    if (m_Released && m_Users.empty())
        delete this;
}

namespace
{
// Bullet's height field behind a shape type of its own: Bullet's rays take a
// shortcut for its fields that misses rays cast straight down, so queries
// and contacts go through the triangles of the cells a box overlaps, as for
// any other concave shape.
class GridShape : public btConcaveShape
{
public:
    GridShape(int rows, int columns, const int16_t* heights)
        : m_Grid(rows, columns, heights, 1.0f, 0.0f, 32767.0f, 1, PHY_SHORT, true)
    {
        m_shapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override
    {
        // Bullet rounds a box to whole cells and drops the cells of a box
        // that touches the last row or column only: widen it by a cell.
        const btVector3 cell(m_Grid.getLocalScaling().x(), 0, m_Grid.getLocalScaling().z());
        m_Grid.processAllTriangles(callback, aabbMin - cell, aabbMax + cell);
    }
    void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        // Rays along the grid's border plane fail the broadphase's box test
        // on the bare bounds; half a cell more keeps them in.
        m_Grid.getAabb(transform, aabbMin, aabbMax);
        const btVector3 half(0.5f * m_Grid.getLocalScaling().x(), 0.01f, 0.5f * m_Grid.getLocalScaling().z());
        aabbMin -= half;
        aabbMax += half;
    }
    void setLocalScaling(const btVector3& scaling) override { m_Grid.setLocalScaling(scaling); }
    const btVector3& getLocalScaling() const override { return m_Grid.getLocalScaling(); }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    const char* getName() const override { return "TavroHeightField"; }

private:
    btHeightfieldTerrainShape m_Grid;
};

} // namespace

btCollisionShape* MakeHeightFieldShape(const ShapeDesc& desc)
{
    const HeightField& field = *desc.heightField;
    const int rows = int(field.GetNbRows()), columns = int(field.GetNbColumns());
    // Rows run along x and columns along z; each quad is split along the
    // diagonal from (x, z) to (x + 1, z + 1), as the engine interpolates
    // between samples. Bullet centres its fields on their bounds: the
    // wrapper puts the first sample at the shape's origin.
    GridShape* grid = new GridShape(rows, columns, field.GetHeightData());
    grid->setLocalScaling(btVector3(desc.rowScale, desc.heightScale, desc.columnScale));
    btCompoundShape* wrapper = new btCompoundShape(false, 1);
    const btVector3 centre(0.5f * float(rows - 1) * desc.rowScale, 0.5f * 32767.0f * desc.heightScale,
                           0.5f * float(columns - 1) * desc.columnScale);
    wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), centre), grid);
    wrapper->setUserIndex(kHeightFieldWrapper);
    return wrapper;
}

} // namespace PhysicsKit
