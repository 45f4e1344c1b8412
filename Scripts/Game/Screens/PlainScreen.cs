/// A screen that the base alone registers, groups, shows and hides.
public class PlainScreen : ScreenBase { }
