/// The sound manager's channels: the value indexes its sources, the name
/// starts every clip cache key.
public enum SoundChannel
{
    Music = 0,
    Deal = 1,
    Tiles = 2,
    Notice = 3,
    Alert = 4,
    Voice = 5,
    Extra = 6,
}
