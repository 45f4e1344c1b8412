/// What the rule engine reads of a discarded tile object: its code and the
/// seat that discarded it. The table's tile script provides both accessors.
public interface IRuleTile
{
    byte GetCode();
    byte GetOwnerSeat();
}
