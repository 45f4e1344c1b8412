using System;
using System.Collections.Generic;
using System.Diagnostics;
using TavroEngine;
using TavroGameTests;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

/// Prints the client's work per table message of a whole scripted hand (the
/// hub's dispatch, the table's parser, the controller and the first step of
/// each move), its median and 99th percentile, beside the socket client's
/// bare decoding of the same stream, and the bytes allocated per message
/// after the deal.
[TestGroup("HandBench")]
public class HandBench
{
    const int Hands = 12;
    const int WarmUpHands = 2;

    /// The scripted table's answers to a client that passes on every other
    /// seat's discard and discards what it draws, until the wall runs out.
    static List<WirePacket> Hand(int seed)
    {
        var table = new ScriptedTable(ScriptedTable.ShuffledWall(seed)) { DealerChair = 1, Bar = new List<byte> { 5 } };
        var stream = new List<WirePacket>();
        var pending = new Queue<WirePacket>();
        Action<WirePacket> ask = request =>
        {
            foreach (WirePacket a in table.Respond(request))
            {
                stream.Add(a);
                pending.Enqueue(a);
            }
        };
        ask(new WirePacket(4, 1, new byte[] { 20 }));
        ask(new WirePacket(4, 10, new byte[] { 0 }));
        ask(new WirePacket(4, 11, new byte[] { 0 }));
        byte lastDraw = 0;
        for (int guard = 0; guard < 10000 && !table.HandOver && pending.Count > 0; guard++)
        {
            WirePacket a = pending.Dequeue();
            if (a.Command != 4) continue;
            if (a.SubCommand == 20 && a.Body[0] == 0) lastDraw = a.Body[5];
            bool clientTurn = a.SubCommand == 20 && a.Body[0] == 0;
            bool otherDiscard = a.SubCommand == 21 && a.Body[0] != 0 && a.Body[1] == 3 && pending.Count == 0;
            if (clientTurn)
            {
                byte tile = lastDraw != 0 ? lastDraw : table.Hand(0)[0];
                ask(new WirePacket(4, 21, new byte[] { 0, 3, tile, 0 }));
            }
            else if (otherDiscard)
            {
                ask(new WirePacket(4, 21, new byte[] { 0, 1, 0, 0 }));
            }
        }
        ask(new WirePacket(4, 100, new byte[] { 1 }));
        return stream;
    }

    static byte[] Encode(WirePacket p) { return p.Encode(); }

    static double Percentile(List<double> sorted, double p)
    {
        if (sorted.Count == 0) return 0;
        int i = (int)Math.Ceiling(p * sorted.Count) - 1;
        return sorted[Math.Max(0, Math.Min(sorted.Count - 1, i))];
    }

    [Test]
    public void ClientWorkPerTableMessage()
    {
        var scene = new TableSceneFixture();
        GameObject hall = new GameObject("UIHall");
        MessageLogic hub = hall.AddComponent<MessageLogic>();
        GameState.Init();
        for (int i = 0; i < 4; i++)
        {
            GameState.seats[i].atTable = true;
            GameState.seats[i].tablePosition = (byte)i;
        }
        GameState.seats[0].tableId = 5;
        foreach (Type area in new[] { typeof(TableSpareArea), typeof(TableHandArea), typeof(TableDiscardArea),
                                      typeof(TableMeldArea), typeof(TableSetAsideArea) })
        {
            var a = (TableSceneData)scene.root.AddComponent(area);
            a.seatAnchors = scene.anchors;
            a.tilePrefab = scene.prefab;
        }
        TableController controller = scene.root.AddComponent<TableController>();
        scene.root.AddComponent<TableMessageHandler>();
        BehaviourHost.RunFrames(1, 0.02f);
        var client = new clientSocket("127.0.0.1", 1);

        var work = new List<double>();
        var bare = new List<double>();
        long allocated = 0;
        int afterDeal = 0;
        int messages = 0;
        for (int hand = -WarmUpHands; hand < Hands; hand++)
        {
            List<WirePacket> stream = Hand(100 + hand);
            foreach (WirePacket p in stream)
            {
                byte[] bytes = Encode(p);
                client.Ring.Write(bytes, 0, bytes.Length);
                Stopwatch clock = Stopwatch.StartNew();
                MessageDate bareMessage = client.TryReceive();
                double bareMs = clock.Elapsed.TotalMilliseconds;
                client.Ring.Write(bytes, 0, bytes.Length);
                MessageDate m = client.TryReceive();
                long before = GC.GetTotalMemory(false);
                clock = Stopwatch.StartNew();
                hub.OnPacket(m);
                double ms = clock.Elapsed.TotalMilliseconds;
                long after = GC.GetTotalMemory(false);
                if (bareMessage == null) throw new Exception("the stream did not decode");
                // The moves go on between messages, as frames would run them.
                BehaviourHost.RunFrames(2, 0.3f);
                if (hand < 0) continue;
                messages++;
                work.Add(ms);
                bare.Add(bareMs);
                if (p.SubCommand != 10 && p.SubCommand != 11 && after >= before)
                {
                    allocated += after - before;
                    afterDeal++;
                }
            }
            BehaviourHost.RunFrames(60, 0.3f);
            controller.ResetTable();
        }
        work.Sort();
        bare.Sort();
        double medianWork = Percentile(work, 0.5), medianBare = Percentile(bare, 0.5);
        Console.WriteLine("scripted hands: {0}, table messages: {1}", Hands, messages);
        Console.WriteLine("client work per message (hub dispatch through table moves): median {0:F4} ms, 99th percentile {1:F4} ms, max {2:F4} ms",
                          medianWork, Percentile(work, 0.99), work[work.Count - 1]);
        Console.WriteLine("bare decoding per message: median {0:F4} ms, 99th percentile {1:F4} ms", medianBare,
                          Percentile(bare, 0.99));
        Console.WriteLine("ratio of the medians, work / bare: {0:F1}", medianBare > 0 ? medianWork / medianBare : 0);
        Console.WriteLine("a frame's third at 30 frames per second: 11.1 ms");
        Console.WriteLine("growth of the collected heap per message after the deal (the collector reports it coarsely): {0:F0} bytes",
                          afterDeal > 0 ? (double)allocated / afterDeal : 0);
        Object.DestroyImmediate(hall);
        scene.Dispose();
    }
}
