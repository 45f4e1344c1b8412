using System;

/// The game server protocol's open constants. Client and test server read the
/// same values; a deployment that talks to a server with other constants sets
/// them once at start-up, before the first message is built.
public static class ProtocolSettings
{
    /// Mixed into every header's check byte.
    public static byte CheckByteConstant = 0x5A;

    /// Appended to every input of the salted digest (passwords, request signatures).
    public static string DigestSalt = "tavro.nq.2610";

    /// The scrambler's alphabet: at most 90 characters, so that every table
    /// position it writes is a two-digit number.
    public static string ScrambleAlphabet =
        "Z2knmICjNsbe#gJ4]oQD}V-h90|EwW%T{pFaPY?M_7B:;UL<K,)v^Gq&i.Hcul=3@(t$O[~r>!6Az5+8*Rf/Xxy1Sd";

    /// The ten characters in front of the turned alphabet in the scrambler's table.
    public static string ScramblePrefix = "QZ7kp3Xw9M";

    /// Bytes of the login answer's session value that are stored complemented
    /// (0xFF in each complemented byte, little-endian order).
    public static uint SessionComplementMask = 0xFF00FFFF;

    /// Appended to the text whose digest signs a purchase report.
    public static string PurchaseReportKeySuffix = "tavro.pay";

    /// Appended to the text whose digest signs a purchase request.
    public static string PurchaseSignatureSuffix = "tavro.sign";

    /// Flips the complemented bytes of a session value; applying it twice gives
    /// the value back, so server and client use the same call.
    public static int ComplementSessionBytes(int value)
    {
        return (int)((uint)value ^ SessionComplementMask);
    }
}
