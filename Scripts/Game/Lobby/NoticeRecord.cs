/// The document of the notice text asset.
public sealed class NoticeRecord
{
    public string text = "";
}
