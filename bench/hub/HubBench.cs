using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

/// Prints how many recorded answers per second the hub takes out of the
/// receive ring and dispatches (parsers, records, events), beside the socket
/// client's bare decoding of the same stream, and the time of 500 answers.
[TestGroup("HubBench")]
public class HubBench
{
    const int Rounds = 40;
    // Rounds first run untimed, so that compiling the methods is not counted.
    const int WarmUpRounds = 5;

    // One recorded session, in the proportions a lobby and a table give: the
    // initial burst once, then lobby lists, keep-alives and table messages.
    static List<WirePacket> Session()
    {
        List<WirePacket> answers = new List<WirePacket>
        {
            RecordedAnswers.KeepAlive(), new WirePacket(2, 33, new BodyWriter().U8(1).U8(0).I64(5).I64(6)),
            new WirePacket(2, 32, new BodyWriter().I64(99).U8(1)), RecordedAnswers.RoomList(),
            RecordedAnswers.MatchList(2), RecordedAnswers.MatchList(3), RecordedAnswers.MatchList(4),
            RecordedAnswers.MatchDetails(2, RecordedAnswers.MatchOfKind2), RecordedAnswers.Results(20001, 2),
            RecordedAnswers.Achievements(),
        };
        BodyWriter ranking = new BodyWriter().U8(2).I32(RecordedAnswers.MatchOfKind2).I32(1).I32(2).I32(3).I32(20);
        for (int i = 0; i < 20; i++) ranking.Text("row " + i, 32).I32(i).I32(2 * i);
        BodyWriter seats = new BodyWriter().I32(12).I32(0).I32(0).I32(0).U8(0).U8(0).U8(4);
        for (int p = 0; p < 4; p++)
            seats.U8(p).I32(0).I32(30).I32(p == 0 ? 20001 : 100 + p).Text("seat " + p, 32).I32(1).U8(0).I32(0).I32(0).I32(0)
                 .I64(1000 * p).I64(0).I64(0).I64(0).I32(0).I32(0).I64(0).I32(0).U8(0).Zeros(7);
        BodyWriter chat = new BodyWriter().U8(1).U8(0).U8(0).I32(7).I32(0).I32(0).I32(0).I32(0).Bytes(Encoding.UTF8.GetBytes("good game"));
        for (int i = 0; i < 60; i++)
        {
            answers.Add(new WirePacket(2, 22, ranking));
            answers.Add(new WirePacket(2, 26, new BodyWriter().I32(0).I32(3).I32(RecordedAnswers.MatchOfKind3).I32(2)));
            answers.Add(RecordedAnswers.KeepAlive());
            answers.Add(new WirePacket(3, 3, seats));
            answers.Add(new WirePacket(3, 10, chat));
            for (int t = 0; t < 3; t++) answers.Add(new WirePacket(4, 1, new BodyWriter().U8(t).U8(1).Zeros(22)));
        }
        return answers;
    }

    static byte[] Stream(List<WirePacket> answers)
    {
        List<byte> bytes = new List<byte>();
        foreach (WirePacket p in answers) bytes.AddRange(p.Encode());
        return bytes.ToArray();
    }

    [Test]
    public void DispatchBesideBareDecoding()
    {
        List<WirePacket> answers = Session();
        byte[] stream = Stream(answers);
        int perRound = answers.Count;

        GameObject hall = new GameObject("UIHall");
        MessageLogic hub = hall.AddComponent<MessageLogic>();
        GameState.Init();
        int received = 0;
        MessageLogic.OnMessageReceived += m => received++;
        clientSocket client = new clientSocket("127.0.0.1", 1);

        TimeSpan bare = TimeSpan.Zero, dispatched = TimeSpan.Zero;
        long checksum = 0;
        for (int round = -WarmUpRounds; round < Rounds; round++)
        {
            client.Ring.Write(stream, 0, stream.Length);
            Stopwatch clock = Stopwatch.StartNew();
            MessageDate m;
            while ((m = client.TryReceive()) != null)
            {
                checksum += m.bodyLength;
                client.Recycle(m);
            }
            if (round >= 0) bare += clock.Elapsed;

            client.Ring.Write(stream, 0, stream.Length);
            clock = Stopwatch.StartNew();
            while ((m = client.TryReceive()) != null)
            {
                hub.OnPacket(m);
                client.Recycle(m);
            }
            if (round >= 0) dispatched += clock.Elapsed;
        }
        int rounds = Rounds + WarmUpRounds;
        if (received != rounds * perRound) throw new Exception("dispatched " + received + " of " + rounds * perRound);
        double total = (double)Rounds * perRound;
        double bareRate = total / bare.TotalSeconds, hubRate = total / dispatched.TotalSeconds;
        Console.WriteLine("recorded stream: {0} answers, {1} bytes per round, {2} rounds (checksum {3})", perRound, stream.Length,
                          Rounds, checksum);
        Console.WriteLine("bare TryReceive decoding: {0,12:N0} answers/s", bareRate);
        Console.WriteLine("hub dispatch (decode, parse, records, events): {0,12:N0} answers/s", hubRate);
        Console.WriteLine("ratio bare / dispatch: {0:F1}", bareRate / hubRate);
        Console.WriteLine("500 answers dispatched in {0:F3} ms (target under 2 ms)", 500 / hubRate * 1000.0);
        Object.DestroyImmediate(hall);
    }
}
