using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A table scene as the data build lays it out: four seat anchors, the
    /// tile prefab (face renderer, marker, box collider, animation), the clip
    /// library with the tile clips, and the areas on one object. Everything
    /// made is destroyed after the test.
    public sealed class TableSceneFixture : IDisposable
    {
        public static readonly string[] TileClips =
        {
            TableHandArea.OwnDealClip, TableHandArea.OwnDrawClip, TableHandArea.OtherDealClip,
            TableHandArea.OtherInsertClip, TableHandArea.LayDownClip,
        };

        readonly List<Object> made = new List<Object>();
        public readonly GameObject root;
        public readonly Transform[] anchors = new Transform[4];
        public readonly GameObject prefab;
        public TableClipLibrary library;

        public static void RegisterProjectSettings()
        {
            BehaviourHost.RegisterProjectTag(0, TableTouchController.OwnTileTag);
            BehaviourHost.RegisterProjectLayer(8, TableSceneUtil.HandLayerName);
            BehaviourHost.RegisterProjectLayer(9, TableSceneUtil.TableLayerName);
        }

        public TableSceneFixture(bool withLibrary = true)
        {
            RegisterProjectSettings();
            root = Keep(new GameObject("Table Scene"));
            for (int i = 0; i < 4; i++)
            {
                GameObject anchor = Keep(new GameObject("Seat " + i));
                anchor.transform.parent = root.transform;
                anchor.transform.localPosition = new Vector3(0f, 0f, -2f + i);
                anchors[i] = anchor.transform;
            }
            if (withLibrary) library = MakeLibrary(TileClips);
            prefab = MakeTilePrefab();
        }

        public T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        public static AnimationClip Clip(float length)
        {
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, length, 0.1f));
            return clip;
        }

        public TableClipLibrary MakeLibrary(params string[] clips)
        {
            GameObject go = Keep(new GameObject("Tile Clips"));
            Animation anim = go.AddComponent<Animation>();
            foreach (string name in clips) anim.AddClip(Keep(Clip(0.5f)), name);
            return go.AddComponent<TableClipLibrary>();
        }

        GameObject MakeTilePrefab()
        {
            GameObject tile = Keep(new GameObject("Tile"));
            GameObject face = new GameObject("Face");
            face.transform.parent = tile.transform;
            face.AddComponent<MeshRenderer>();
            Material material = Keep(new Material(RenderingApiTests.Shaders.Tinted));
            face.renderer.sharedMaterial = material;
            GameObject marker = new GameObject("Marker");
            marker.transform.parent = tile.transform;
            marker.SetActive(false);
            BoxCollider box = tile.AddComponent<BoxCollider>();
            box.size = new Vector3(0.28f, 0.4f, 0.2f);
            tile.AddComponent<Animation>();
            Majiang m = tile.AddComponent<Majiang>();
            m.faceRenderer = face.renderer;
            m.marker = marker;
            m.tileCollider = box;
            return tile;
        }

        /// A loose tile from the prefab, under the first anchor.
        public Majiang Tile(string name = "Loose Tile")
        {
            GameObject go = Keep((GameObject)Object.Instantiate(prefab));
            go.name = name;
            go.transform.parent = anchors[0];
            return go.GetComponent<Majiang>();
        }

        public T Area<T>() where T : TableSceneData
        {
            T area = root.AddComponent<T>();
            area.seatAnchors = anchors;
            area.tilePrefab = prefab;
            return area;
        }

        /// Sets a behaviour's scene field by name, as a level's data does: a
        /// name the script does not declare (a field of an older script) is
        /// left out, as the level's reader leaves it out.
        public static void SetSceneField(Component behaviour, string name, object value)
        {
            FieldInfo field = behaviour.GetType().GetField(name, BindingFlags.Instance | BindingFlags.Public);
            if (field != null) field.SetValue(behaviour, value);
        }

        /// The count of tile objects alive in the scene.
        public static int TileCount()
        {
            return Resources.FindObjectsOfTypeAll(typeof(Majiang)).Length;
        }

        public static void Frames(int count) { BehaviourHost.RunFrames(count, 0.02f); }

        public void Dispose()
        {
            TableSceneData.CurrentTile = null;
            TableSceneData.SetSpecialTiles(null, null);
            // The areas' clones live under the anchors and go with them.
            Object.DestroyImmediate(root);
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null) Object.DestroyImmediate(made[i]);
            made.Clear();
            Frames(1);
        }
    }
}
