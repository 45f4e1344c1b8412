using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Xml;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

/// Prints the frame time of a lobby hall of 500 room rows with a panel
/// switch in flight, each paired with a clear-and-present frame, and the data tables'
/// load beside a bare read of the same XML with the same reader.
[TestGroup("LobbyBench")]
public class LobbyBench
{
    const int Rows = 500;
    const int Frames = 120;
    const int WarmUpFrames = 10;
    const double FrameBudgetMs = 1000.0 / 60.0 / 3.0;

    [Test]
    public void HallFramesBesideEmptyFrames()
    {
        GameObject cameraObject = new GameObject("Bench Camera");
        Camera camera = cameraObject.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 384;
        cameraObject.transform.position = new Vector3(0, 0, -100);
        camera.clearFlags = CameraClearFlags.SolidColor;
        RenderTexture target = new RenderTexture(1024, 768, 16);
        camera.targetTexture = target;
        Texture2D readBack = new Texture2D(1, 1, TextureFormat.RGBA32, false);

        SpriteAtlas atlas = WidgetTests.BakedAssets.Atlas();
        BitmapFont font = WidgetTests.BakedAssets.Font();
        WidgetTests.BakedAssets.RegisterShaders();
        GameObject group = new GameObject("Bench Group");
        GameObject hallObject = new GameObject("Bench Hall");
        hallObject.AddComponent<WidgetPanel>();
        TransformTransition transition = hallObject.AddComponent<TransformTransition>();
        transition.enabled = false;
        transition.duration = 0.5f;
        transition.style = ScreenTransition.PingPong;
        GameObject from = new GameObject("Bench From"), to = new GameObject("Bench To");
        from.transform.localScale = new Vector3(0.5f, 0.5f, 1);
        transition.from = from.transform;
        transition.to = to.transform;
        PlainScreen hall = hallObject.AddComponent<PlainScreen>();
        hall.group = group;
        GameObject roomsObject = new GameObject("Bench Rooms");
        roomsObject.AddComponent<WidgetPanel>();
        PlainScreen rooms = roomsObject.AddComponent<PlainScreen>();
        rooms.group = group;
        for (int i = 0; i < Rows; i++)
        {
            GameObject row = new GameObject("Row " + i);
            row.transform.parent = roomsObject.transform;
            row.transform.localPosition = new Vector3(0, 300 - i * 40, 0);
            row.transform.localScale = new Vector3(900, 36, 1);
            SlicedSpriteWidget back = row.AddComponent<SlicedSpriteWidget>();
            if (atlas != null) { back.Atlas = atlas; back.SetSource("Button"); }
            GameObject text = new GameObject("Row Text " + i);
            text.transform.parent = roomsObject.transform;
            text.transform.localPosition = new Vector3(0, 300 - i * 40, -1);
            text.transform.localScale = new Vector3(20, 20, 1);
            TextLabelWidget label = text.AddComponent<TextLabelWidget>();
            label.Font = font;
            label.SetDepth(1);
            label.SetText("房间 " + i + "  底注 100  在线 " + (i * 7 % 300));
        }
        rooms.ApplyVisibility(true, false);
        hall.ApplyVisibility(true, false);
        rooms.ApplyVisibility(true, false);
        transition.enabled = true;
        transition.Play(true);
        float y = 0;
        PairedFrames paired = PairedFrames.Run(camera, readBack, Frames, WarmUpFrames, () =>
        {
            y += 4f;
            roomsObject.transform.localPosition = new Vector3(0, y % (Rows * 40f), 0);
        });
        Console.WriteLine("LobbyBench: hall frame {0:F2} ms (500 rows scrolling, a transition in flight), " +
                          "clear-and-present frame {1:F2} ms, paired ratio {2:F2} (medians of {3} frame pairs); " +
                          "target within {4:F2} ms", paired.SceneMs, paired.ClearMs, paired.Ratio, Frames, FrameBudgetMs);
        camera.targetTexture = null;
        foreach (Object o in new Object[] { roomsObject, hallObject, group, from, to, cameraObject, target, readBack })
            Object.DestroyImmediate(o);
        BehaviourHost.RunFrames(1, 1f / 60f);
    }

    static string TextsDocument()
    {
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextRecord>\n");
        for (int n = 1; n <= TextTable.FieldCount; n++)
            xml.Append("  <text").Append(n).Append(">界面文字第").Append(n).Append("条，带一些长度的说明。</text")
               .Append(n).Append(">\n");
        return xml.Append("</TextRecord>\n").ToString();
    }

    static void BareRead(string text)
    {
        XmlReaderSettings settings = new XmlReaderSettings { DtdProcessing = DtdProcessing.Prohibit, XmlResolver = null };
        using (MemoryStream stream = new MemoryStream(Encoding.UTF8.GetBytes(text)))
        using (XmlReader reader = XmlReader.Create(stream, settings))
            while (reader.Read())
                if (reader.NodeType == XmlNodeType.Text) { string value = reader.Value; }
    }

    [Test]
    public void TableLoadBesideABareRead()
    {
        string text = TextsDocument();
        const int Loads = 300;
        TextRecord saved = TextTable.Texts;
        for (int i = 0; i < 20; i++) { TextTable.Apply(TableText.Parse<TextRecord>(text, "bench")); BareRead(text); }
        Stopwatch load = Stopwatch.StartNew();
        for (int i = 0; i < Loads; i++)
            TextTable.Apply(TableText.Parse<TextRecord>(text, "bench"));
        double loadUs = load.Elapsed.TotalMilliseconds * 1000.0 / Loads;
        Stopwatch bare = Stopwatch.StartNew();
        for (int i = 0; i < Loads; i++)
            BareRead(text);
        double bareUs = bare.Elapsed.TotalMilliseconds * 1000.0 / Loads;
        TextTable.Apply(saved);
        Console.WriteLine("LobbyBench: text table load {0:F1} us, bare read {1:F1} us, ratio {2:F2}; target 1.50",
                          loadUs, bareUs, loadUs / Math.Max(bareUs, 1e-6));
    }
}
