/// What the text input and the localized content need of a text label. The
/// toolkit's bitmap-font label implements it; the input field and the
/// localized content reach their label only through it.
public interface ITextLabel
{
    string Text { get; }
    void SetText(string value);
    bool ParseColorCodes { get; set; }
    bool AllowLineBreaks { get; }
    bool MaskText { get; set; }
    bool RevealLastChar { get; set; }
    int WrapWidth { get; }
    /// The label font's wrapping of a text (maximum width in font units);
    /// null when the label has no font.
    string BreakIntoLines(string text, float maxWidth, bool multiline, bool encoding);
}

/// What the localized content needs of a sprite widget: its sprite chosen by name.
public interface ISpriteSource
{
    void SetSource(string spriteName);
}
