/// One kind paired with one tile code. Records are shared by reference: the
/// rule engine turns a stored pung into an added kong in place, and the hand
/// panel receives the very records of the offer list.
public class TileOperation
{
    public PaiOper kind;
    /// For the three chow kinds always the lowest code of the run.
    public byte tile;

    public TileOperation(PaiOper kind, byte tile)
    {
        this.kind = kind;
        this.tile = tile;
    }
}
