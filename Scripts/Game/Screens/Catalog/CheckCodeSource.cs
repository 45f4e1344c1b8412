using System;
using System.Globalization;
using Debug = TavroEngine.Debug;

/// The check codes a player copies on the confirm panel: drawn from a
/// generator of their own (xorshift32), so that the codes follow each other
/// the same way whatever else the game draws meanwhile. It is seeded from the
/// clock, or from TAVRO_CHECK_CODE_SEED (a decimal number, 1 to 4294967295)
/// when the launcher sets it: a scripted tour works out the codes it will be
/// shown and types them as a player copies them.
public static class CheckCodeSource
{
    public const string SeedVariable = "TAVRO_CHECK_CODE_SEED";

    static uint state;
    static bool seeded;

    /// A seed of 0 would stay 0 for ever: it is replaced by a fixed one.
    public static void Seed(uint seed)
    {
        state = seed != 0 ? seed : 0x9E3779B9u;
        seeded = true;
    }

    /// Drops the seed: the next draw seeds itself again from the setting or
    /// the clock.
    public static void Reset() { seeded = false; }

    /// The seed of a setting's text; false (and nothing changes) for a text
    /// that is not a decimal number from 1 to 4294967295.
    public static bool TryParseSeed(string text, out uint seed)
    {
        return uint.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out seed) && seed != 0;
    }

    /// min included, max excluded.
    public static int Range(int min, int max)
    {
        if (!seeded) SeedFromEnvironment();
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        uint span = (uint)(max - min);
        return span == 0 ? min : min + (int)(state % span);
    }

    static void SeedFromEnvironment()
    {
        string text = Environment.GetEnvironmentVariable(SeedVariable);
        uint seed;
        if (!string.IsNullOrEmpty(text))
        {
            if (TryParseSeed(text, out seed))
            {
                Seed(seed);
                return;
            }
            Debug.LogError("CheckCodeSource: " + SeedVariable + " '" + text + "' is no number from 1 to 4294967295; " +
                           "the codes are drawn from the clock");
        }
        Seed((uint)Environment.TickCount ^ (uint)DateTime.UtcNow.Ticks);
    }
}
