using System.Text;

namespace TavroTestServer
{
    /// The game server's answers about rooms: a room's details (2/12) and
    /// the answer to entering a room (2/11).
    public static class RoomAnswers
    {
        public const int DetailsBodyBytes = 397;

        /// Room id, detail byte, eight spare bytes and three 128-byte texts.
        public static WirePacket Details(int roomId, byte detail, string description, string enterHint, string blockedHint)
        {
            BodyWriter w = new BodyWriter().I32(roomId).U8(detail).I64(0);
            w.Text(description, 128).Text(enterHint, 128).Text(blockedHint, 128);
            return new WirePacket(2, 12, w);
        }

        /// The room was entered: result 1, status 1 and the room's record, no
        /// table to sit at.
        public static WirePacket Entered(int roomId)
        {
            BodyWriter w = new BodyWriter().U8(1).U8(1).I32(roomId).U8(1).I32(0).I32(0).U8(0).I32(0).U8(0).U8(0).I32(0);
            return new WirePacket(2, 11, w);
        }

        /// A refusal with its message.
        public static WirePacket Refused(string message)
        {
            BodyWriter w = new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes(message));
            return new WirePacket(2, 11, w);
        }
    }
}
