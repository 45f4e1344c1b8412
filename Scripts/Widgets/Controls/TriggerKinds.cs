/// When a message sender sends.
public enum MessageTrigger
{
    OnClick = 0,
    OnHoverTrue = 1,
    OnHoverFalse = 2,
    OnPressTrue = 3,
    OnPressFalse = 4,
    OnDoubleClick = 5,
}

/// When a sound trigger plays.
public enum SoundTrigger
{
    OnClick = 0,
    OnHoverTrue = 1,
    OnHoverFalse = 2,
    OnPressTrue = 3,
    OnPressFalse = 4,
}

/// When an animation or tween trigger plays, and in which direction.
public enum PlayTrigger
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
}
