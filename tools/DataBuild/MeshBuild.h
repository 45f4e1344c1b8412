#pragma once

// Mesh assets of the data folder, made from vertex and index lists in the
// sources: {"id": N, "class": "Mesh", "name": ...,
//  "vertices": [[x, y, z], ...], and optionally, one entry per vertex,
//  "normals": [[x, y, z]], "tangents": [[x, y, z, w]], "uv": [[u, v]],
//  "uv2": [[u, v]], "colors": [[r, g, b, a]] (bytes);
//  "submeshes": [{"topology": 0-5, "indices": [...]}],
//  "compression": 0-3 (the stored form), "readable": bool}.
// The mesh's own setters check the lists, so the asset is what scripts
// could have built.

#include <string>

class SourceValue;
class Mesh;

// Answers the mesh, not yet persistent, or null with the reason in `error`.
Mesh* BuildMeshAsset(const SourceValue& asset, std::string& error);
