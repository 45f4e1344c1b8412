/// Operation kinds as the server and every table part number them.
public enum PaiOper
{
    Pass = 1,
    Discard = 3,
    /// The claimed tile is the lowest of the run.
    ChowLow = 4,
    /// The claimed tile is the middle of the run.
    ChowMiddle = 5,
    /// The claimed tile is the highest of the run.
    ChowHigh = 6,
    Pung = 7,
    ExposedKong = 8,
    /// The fourth tile added to an own pung.
    AddedKong = 9,
    ConcealedKong = 10,
    BarTileOut = 11,
    WildTileOut = 12,
    /// Applied to the hand, never offered.
    TileOut = 13,
    Win = 16,
    /// What the meld area gives an empty meld group.
    NoMeld = 19,
}
