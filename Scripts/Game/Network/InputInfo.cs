/// One entry of the list of answer 1/1.
public sealed class InputInfo
{
    public int number;
    public int byteA;
    public int byteB;
    public long valueA;
    public long valueB;
    public int byteC;
}
