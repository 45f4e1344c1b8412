/// A panel that the base alone registers, groups, shows and hides.
public class PlainPanel : ScreenBase { }
