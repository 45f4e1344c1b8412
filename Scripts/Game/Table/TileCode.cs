/// One member per tile code. The layout leaves gaps between the suits so that
/// a run of three consecutive codes never reaches from one suit into the next.
/// Only the rule engine's text dump prints these names.
public enum TileCode : byte
{
    None = 0,

    East = 1,
    South = 2,
    West = 3,
    North = 4,
    Red = 5,
    Green = 6,
    White = 7,

    Gap8 = 8,
    Gap9 = 9,

    Characters1 = 10,
    Characters2 = 11,
    Characters3 = 12,
    Characters4 = 13,
    Characters5 = 14,
    Characters6 = 15,
    Characters7 = 16,
    Characters8 = 17,
    Characters9 = 18,

    Gap19 = 19,
    Gap20 = 20,

    Bamboo1 = 21,
    Bamboo2 = 22,
    Bamboo3 = 23,
    Bamboo4 = 24,
    Bamboo5 = 25,
    Bamboo6 = 26,
    Bamboo7 = 27,
    Bamboo8 = 28,
    Bamboo9 = 29,

    Gap30 = 30,
    Gap31 = 31,

    Dots1 = 32,
    Dots2 = 33,
    Dots3 = 34,
    Dots4 = 35,
    Dots5 = 36,
    Dots6 = 37,
    Dots7 = 38,
    Dots8 = 39,
    Dots9 = 40,

    Flower = 41,
    Season = 42,

    /// The jokers' slot of the win test; never held.
    WildSlot = 43,
    Reserved44 = 44,
    Reserved45 = 45,
}
