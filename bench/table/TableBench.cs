using System;
using System.Collections.Generic;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

/// Prints the frame time of the table scene after a deal (four hands, six
/// discards a seat, two melds, the compass lit, the discard marker) beside
/// a clear-and-present frame of the same size after each, and the managed
/// bytes each table frame allocates. The scene is laid out as the data
/// build lays out the table level, with the data build's tile mesh, shader
/// and faces.
[TestGroup("TableBench")]
public class TableBench
{
    const int Frames = 120;
    const int WarmUpFrames = 10;
    const double FrameBudgetMs = 1000.0 / 60.0 / 3.0;
    const string SharedAssets = "sharedassets0.assets";
    const string WidgetAssets = "widgets.assets";
    // The data build's ids: the tile box, the plain quad, the table shader,
    // the plain texture and the first face.
    const int TileMesh = 8420, QuadMesh = 8421, TableShader = 8431, PlainTexture = 8430, FirstFace = 8600;
    // The tiles' clips of the table level's clip library, in id order.
    const int FirstTileClip = 8440;
    static readonly string[] TileClipNames = { "own_deal", "own_draw", "other_deal", "other_insert", "lay_down" };
    static readonly int[] SeatAngles = { 0, -90, 180, 90 };

    readonly List<Object> made = new List<Object>();

    T Keep<T>(T o) where T : Object
    {
        made.Add(o);
        return o;
    }

    static Vector3 Place(int seat, Vector3 local)
    {
        double a = SeatAngles[seat] * Math.PI / 180.0;
        return new Vector3((float)(local.x * Math.Cos(a) + local.z * Math.Sin(a)), local.y,
                           (float)(-local.x * Math.Sin(a) + local.z * Math.Cos(a)));
    }

    Transform[] Anchors(string kind, Transform parent, Vector3 local)
    {
        Transform[] anchors = new Transform[4];
        for (int seat = 0; seat < 4; seat++)
        {
            GameObject anchor = Keep(new GameObject(kind + " Seat " + seat));
            anchor.transform.parent = parent;
            anchor.transform.localPosition = Place(seat, local);
            anchor.transform.localEulerAngles = new Vector3(0, SeatAngles[seat], 0);
            anchors[seat] = anchor.transform;
        }
        return anchors;
    }

    GameObject Piece(string name, Transform parent, Mesh mesh, Material material)
    {
        GameObject go = Keep(new GameObject(name));
        go.transform.parent = parent;
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        go.AddComponent<MeshRenderer>().sharedMaterial = material;
        return go;
    }

    [Test]
    public void TableFramesBesideClearFrames()
    {
        BehaviourHost.RegisterProjectTag(0, TableTouchController.OwnTileTag);
        BehaviourHost.RegisterProjectLayer(8, TableSceneUtil.HandLayerName);
        BehaviourHost.RegisterProjectLayer(9, TableSceneUtil.TableLayerName);
        GameObject cameraObject = Keep(new GameObject("Bench Camera"));
        cameraObject.transform.position = new Vector3(0, 12.05f, -10.5f);
        cameraObject.transform.localEulerAngles = new Vector3(50, 0, 0);
        Camera camera = cameraObject.AddComponent<Camera>();
        camera.fieldOfView = 30;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0.06f, 0.2f, 0.14f, 1);
        RenderTexture target = Keep(new RenderTexture(1024, 768, 16));
        camera.targetTexture = target;
        Texture2D readBack = Keep(new Texture2D(1, 1, TextureFormat.RGBA32, false));

        Mesh tileMesh = WidgetTests.WidgetHost.LoadDataAsset(SharedAssets, TileMesh) as Mesh;
        Mesh quad = WidgetTests.WidgetHost.LoadDataAsset(SharedAssets, QuadMesh) as Mesh;
        Shader shader = WidgetTests.WidgetHost.LoadDataAsset(WidgetAssets, TableShader) as Shader;
        Texture plain = WidgetTests.WidgetHost.LoadDataAsset(SharedAssets, PlainTexture) as Texture;
        if (tileMesh == null || quad == null || shader == null || plain == null)
        {
            Console.WriteLine("TableBench: the data build's tile mesh, quad, shader or texture is missing");
            return;
        }
        // The tiles' clips, as the table level's "Tile Clips" object holds them.
        GameObject clipsObject = Keep(new GameObject("Tile Clips"));
        Animation clipAnimation = clipsObject.AddComponent<Animation>();
        for (int i = 0; i < TileClipNames.Length; i++)
        {
            AnimationClip clip = WidgetTests.WidgetHost.LoadDataAsset(SharedAssets, FirstTileClip + i) as AnimationClip;
            if (clip == null)
            {
                Console.WriteLine("TableBench: the data build's tile clip " + TileClipNames[i] + " is missing");
                return;
            }
            clipAnimation.AddClip(clip, TileClipNames[i]);
        }
        clipsObject.AddComponent<TableClipLibrary>();
        Material faceMaterial = Keep(new Material(shader));
        Material plainMaterial = Keep(new Material(shader));
        plainMaterial.mainTexture = plain;

        GameObject table = Keep(new GameObject("Bench Table"));
        Piece("Cloth", table.transform, quad, plainMaterial).transform.localScale = new Vector3(7, 1, 7);
        GameObject tile = Keep(new GameObject("Tile"));
        tile.SetActive(false);
        GameObject face = Piece("Tile Face", tile.transform, tileMesh, faceMaterial);
        face.transform.localEulerAngles = Majiang.StandingAngles;
        GameObject marker = Piece("Tile Marker", tile.transform, quad, plainMaterial);
        marker.transform.localScale = new Vector3(0.1f, 1, 0.1f);
        marker.SetActive(false);
        BoxCollider box = tile.AddComponent<BoxCollider>();
        box.size = new Vector3(0.28f, 0.4f, 0.2f);
        tile.AddComponent<Animation>();
        Majiang prefab = tile.AddComponent<Majiang>();
        prefab.faceRenderer = face.renderer;
        prefab.marker = marker;
        prefab.tileCollider = box;

        GameObject areas = Keep(new GameObject("Bench Areas"));
        TableHandArea hand = areas.AddComponent<TableHandArea>();
        hand.seatAnchors = Anchors("Hand", table.transform, new Vector3(2.0f, 0.1f, -2.9f));
        TableDiscardArea pools = areas.AddComponent<TableDiscardArea>();
        pools.seatAnchors = Anchors("Pool", table.transform, new Vector3(-0.75f, 0.1f, -1.9f));
        pools.discardOrigins = Anchors("Seat", table.transform, new Vector3(0, 0.1f, -1.2f));
        TableMeldArea melds = areas.AddComponent<TableMeldArea>();
        melds.seatAnchors = Anchors("Meld", table.transform, new Vector3(-1.9f, 0.1f, -2.5f));
        foreach (TableSceneData area in new TableSceneData[] { hand, pools, melds }) area.tilePrefab = tile;
        GameObject effectsObject = Keep(new GameObject("Bench Effects"));
        TableEffects effects = effectsObject.AddComponent<TableEffects>();
        GameObject discardMarker = Piece("Discard Marker", effectsObject.transform, quad, plainMaterial);
        discardMarker.SetActive(false);
        effects.effects = new GameObject[] { discardMarker };
        effects.seatAnchors = pools.discardOrigins;
        GameObject compassObject = Piece("Compass", table.transform, quad, plainMaterial);
        compassObject.transform.localPosition = new Vector3(0, 0.01f, 0);
        TableCompass compass = compassObject.AddComponent<TableCompass>();
        for (int i = 0; i < 4; i++)
        {
            GameObject light = Piece("Compass Light " + i, compassObject.transform, quad, plainMaterial);
            light.transform.localPosition = Place(i, new Vector3(0, 0.01f, -0.5f));
            light.transform.localScale = new Vector3(0.8f, 1, 0.15f);
            compass.turnLights[i] = light.transform;
        }
        BehaviourHost.RunFrames(1, 1f / 60f);

        // The deal, the discards and the melds.
        for (int p = 0; p < 3; p++)
            for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, (byte)(4 * p + 1), 4);
        hand.SetOwnHandCodes(0, new List<byte> { 10, 11, 12, 14, 14, 21, 22, 23, 33, 34, 35, 1, 5 });
        for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, 13, 1);
        for (int turn = 0; turn < 24; turn++)
        {
            pools.SettleDiscard();
            pools.PlaceDiscard(turn % 4, (byte)(10 + (turn * 7) % 31));
        }
        pools.SettleDiscard();
        melds.ShowMeld(0, 7, 36);
        melds.ShowMeld(2, 7, 24);
        compass.SetTurn(1);
        BehaviourHost.RunFrames(60, 1f / 60f);
        // The faces of the data build, on every tile shown.
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(Majiang)))
        {
            Majiang m = (Majiang)o;
            if (m.code >= 1 && m.code <= 42)
                m.faceRenderer.material.mainTexture =
                    WidgetTests.WidgetHost.LoadDataAsset(SharedAssets, FirstFace + 2 * (m.code - 1)) as Texture;
        }
        List<Majiang> shown = new List<Majiang>();
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(Majiang)))
            if (((Majiang)o).code != 0) shown.Add((Majiang)o);
        int tiles = Resources.FindObjectsOfTypeAll(typeof(Majiang)).Length;
        int frame = 0, animated = 0;
        // Every tenth frame a tile of each hand plays its draw or insert clip,
        // as a turn does, so the frames carry tiles in motion.
        PairedFrames paired = PairedFrames.Run(camera, readBack, Frames, WarmUpFrames, () =>
        {
            if (frame++ % 10 != 0 || shown.Count == 0) return;
            for (int k = 0; k < 4; k++)
            {
                Majiang m = shown[(frame / 10 * 4 + k) % shown.Count];
                m.AddAnimationClip(k == 0 ? "own_draw" : "other_insert");
                if (m.PlayClip(k == 0 ? "own_draw" : "other_insert", 1f)) animated++;
            }
        });
        Console.WriteLine("TableBench: table frame {0:F2} ms ({1} tiles, 4 hands dealt, 24 discards, 2 melds, {2} clips " +
                          "played), clear-and-present frame {3:F2} ms, paired ratio {4:F2} (medians of {5} frame pairs); " +
                          "target within {6:F2} ms", paired.SceneMs, tiles, animated, paired.ClearMs, paired.Ratio, Frames,
                          FrameBudgetMs);
        Console.WriteLine("TableBench: {0} managed bytes allocated per table frame after the deal; target 0",
                          paired.SceneBytesPerFrame);
        camera.targetTexture = null;
        Object.DestroyImmediate(areas);
        for (int i = made.Count - 1; i >= 0; --i)
            if (made[i] != null) Object.DestroyImmediate(made[i]);
        made.Clear();
        BehaviourHost.RunFrames(1, 1f / 60f);
    }
}
