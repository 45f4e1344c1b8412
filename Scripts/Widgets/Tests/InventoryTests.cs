using System;
using System.Collections.Generic;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Catalogues of item templates made for a test.
    public sealed class ItemKit : IDisposable
    {
        public readonly WidgetFixture kit = new WidgetFixture();

        public InvItemCatalog Catalog(int id, params InvItemTemplate[] templates)
        {
            GameObject go = kit.Keep(new GameObject("catalog" + id));
            InvItemCatalog c = go.AddComponent<InvItemCatalog>();
            c.catalogId = id;
            c.items = new List<InvItemTemplate>(templates);
            return c;
        }

        public static InvItemTemplate Template(string name, int shortId, InvSlotKind slot, params InvStat[] stats)
        {
            var t = new InvItemTemplate();
            t.name = name;
            t.shortId = shortId;
            t.slot = slot;
            t.stats = new List<InvStat>(stats);
            return t;
        }

        public static InvStat Stat(InvStatKind kind, InvStatModifier modifier, int amount)
        {
            return new InvStat(kind, modifier, amount);
        }

        public static string Describe(List<InvStat> stats)
        {
            return string.Join(",", stats.ConvertAll(s => s.kind + (s.modifier == InvStatModifier.Percent ? "%" : "") + s.amount).ToArray());
        }

        public void Dispose()
        {
            kit.Dispose();
            InvSlotBase.draggedItem = null;
        }
    }

    [TestGroup("WidgetInventory")]
    public class ItemRecordTests
    {
        ItemKit items;

        [SetUp]
        public void SetUp() { items = new ItemKit(); }

        [TearDown]
        public void TearDown() { items.Dispose(); }

        [Test]
        public void IdentifiersJoinTheCatalogueAndTheShortIdentifier()
        {
            InvItemTemplate five = ItemKit.Template("Axe", 5, InvSlotKind.Weapon);
            InvItemTemplate last = ItemKit.Template("Odd", 65535, InvSlotKind.Head);
            InvItemCatalog two = items.Catalog(2, ItemKit.Template("Club", 4, InvSlotKind.Weapon), five);
            InvItemCatalog minus = items.Catalog(-1, last);
            Assert.AreEqual(five, InvItemCatalog.FindItem((2 << 16) | 5));
            Assert.AreEqual(131077, InvItemCatalog.FindItemId(five));
            Assert.AreEqual(last, InvItemCatalog.FindItem(-1), "catalogue -1, template 65535");
            Assert.IsNull(InvItemCatalog.FindItem((3 << 16) | 5), "no catalogue 3");
            Assert.IsNull(InvItemCatalog.FindItem((2 << 16) | 6), "no template 6");
            Assert.AreEqual(five, InvItemCatalog.FindItemByName("Axe"));
            Assert.IsNull(InvItemCatalog.FindItemByName("axe"), "names compare ordinally");
            Assert.AreEqual(-1, InvItemCatalog.FindItemId(ItemKit.Template("Loose", 1, InvSlotKind.Body)));
            // A short identifier outside 16 bits keeps to its catalogue and is found again.
            InvItemTemplate wide = ItemKit.Template("Wide", -2, InvSlotKind.Body);
            two.items.Add(wide);
            Assert.AreEqual((2 << 16) | 0xFFFE, InvItemCatalog.FindItemId(wide));
            Assert.AreEqual(wide, InvItemCatalog.FindItem(InvItemCatalog.FindItemId(wide)));

            InvItem item = new InvItem((2 << 16) | 5);
            Assert.AreEqual(InvQuality.Sturdy, item.quality);
            Assert.AreEqual(1, item.itemRank);
            Assert.AreEqual("Sturdy Axe", item.Name());

            // A disabled catalogue is no longer looked in; enabled again, it is.
            two.enabled = false;
            Assert.IsNull(InvItemCatalog.FindItem(131077));
            Assert.IsNull(InvItemCatalog.FindItemByName("Club"));
            Assert.AreEqual(five, item.Template(), "an instance keeps the template it found");
            two.enabled = true;
            Assert.AreEqual(five, InvItemCatalog.FindItem(131077));
            Object.DestroyImmediate(minus.gameObject);
            Assert.IsNull(InvItemCatalog.FindItem(-1), "a destroyed catalogue is gone too");
        }

        [Test]
        public void QualitiesGiveTheirFactorAndColour()
        {
            // quality -> stat factor, colour as packed RRGGBBFF
            object[][] cases =
            {
                new object[] { 0, 0f, new Color(0.4f, 0.2f, 0.2f, 1) },
                new object[] { 1, -1f, new Color(1, 0, 0, 1) },
                new object[] { 2, 0.25f, new Color(0.4f, 0.4f, 0.4f, 1) },
                new object[] { 3, 0.9f, new Color(0.7f, 0.7f, 0.7f, 1) },
                new object[] { 4, 1f, Color.white },
                new object[] { 5, 1.1f, new Color(0xE0 / 255f, 1, 0xBE / 255f, 1) },
                new object[] { 6, 1.25f, new Color(0x93 / 255f, 0xD7 / 255f, 0x49 / 255f, 1) },
                new object[] { 7, 1.5f, new Color(0x4E / 255f, 1, 0, 1) },
                new object[] { 8, 1.75f, new Color(0, 0xBA / 255f, 1, 1) },
                new object[] { 9, 2f, new Color(0x73 / 255f, 0x76 / 255f, 0xFD / 255f, 1) },
                new object[] { 10, 2.5f, new Color(0x96 / 255f, 0, 1, 1) },
                new object[] { 11, 3f, new Color(1, 0x90 / 255f, 0, 1) },
                new object[] { 12, 0f, Color.white },
                new object[] { -1, 0f, Color.white },
            };
            foreach (object[] c in cases)
            {
                InvItem item = new InvItem(0);
                item.quality = (InvQuality)(int)c[0];
                item.itemRank = 50;
                Assert.AreNear((float)c[1], item.StatMultiplier(), 1e-6, "factor of quality " + c[0]);
                Color expected = (Color)c[2];
                Color actual = item.Color();
                Assert.IsTrue(Mathf.Abs(expected.r - actual.r) < 1e-4f && Mathf.Abs(expected.g - actual.g) < 1e-4f &&
                              Mathf.Abs(expected.b - actual.b) < 1e-4f && actual.a == 1f,
                              "colour of quality " + c[0] + ": " + actual);
            }
            InvItem half = new InvItem(0);
            half.itemRank = 25;
            Assert.AreNear(0.375, half.StatMultiplier(), 1e-6, "level 25 of quality 4");
        }

        [Test]
        public void StatsAreScaledMergedAndSorted()
        {
            InvItemTemplate sword = ItemKit.Template("Sword", 1, InvSlotKind.Weapon,
                ItemKit.Stat(InvStatKind.Strength, InvStatModifier.Added, 4),
                ItemKit.Stat(InvStatKind.Damage, InvStatModifier.Percent, 10),
                ItemKit.Stat(InvStatKind.Strength, InvStatModifier.Added, 6),
                ItemKit.Stat(InvStatKind.Armor, InvStatModifier.Added, 2),
                ItemKit.Stat(InvStatKind.Mana, InvStatModifier.Added, 1),
                ItemKit.Stat(InvStatKind.Damage, InvStatModifier.Added, 8),
                ItemKit.Stat(InvStatKind.Crit, InvStatModifier.Added, -3));
            InvItem item = new InvItem(7, sword);
            item.itemRank = 50;
            // Armor first, then damage (flat before percent), then by kind, negatives after.
            Assert.AreEqual("Armor2,Damage8,Damage%10,Strength10,Mana1,Crit-3", ItemKit.Describe(item.SumStats()));

            item.itemRank = 25;
            // 0.375 of each: 0.75 -> 1, 3 -> 3 (merged 1.5 + 2.25 -> 2 + 2), 3.75 -> 4, 0.375 -> dropped, -1.125 -> -1.
            Assert.AreEqual("Armor1,Damage3,Damage%4,Strength4,Crit-1", ItemKit.Describe(item.SumStats()));

            // A cursed item turns positive amounts negative: they sort after the positive ones
            // (armor and damage still lead).
            InvItem cursed = new InvItem(7, sword);
            cursed.quality = InvQuality.Cursed;
            cursed.itemRank = 50;
            Assert.AreEqual("Armor-2,Damage-8,Damage%-10,Crit3,Strength-10,Mana-1", ItemKit.Describe(cursed.SumStats()));

            // Scaled and merged amounts stop at the int range instead of wrapping.
            InvItemTemplate heavy = ItemKit.Template("Heavy", 2, InvSlotKind.Weapon,
                ItemKit.Stat(InvStatKind.Armor, InvStatModifier.Added, int.MaxValue),
                ItemKit.Stat(InvStatKind.Armor, InvStatModifier.Added, int.MaxValue));
            InvItem huge = new InvItem(8, heavy);
            huge.itemRank = 50;
            Assert.AreEqual("Armor" + int.MaxValue, ItemKit.Describe(huge.SumStats()));
            huge.itemRank = 1000000;
            Assert.AreEqual("Armor" + int.MaxValue, ItemKit.Describe(huge.SumStats()), "a rank far out of range");

            InvItem orphan = new InvItem(99 << 16);
            Assert.IsNull(orphan.Name());
            Assert.AreEqual(0, orphan.SumStats().Count);
            Assert.AreEqual(Color.white, orphan.Color(), "the quality still gives the colour");

            var list = new List<InvStat> { ItemKit.Stat(InvStatKind.Armor, 0, 1), ItemKit.Stat(InvStatKind.Damage, 0, 1) };
            list.Sort(InvStat.CompareKind4First);
            Assert.AreEqual("Damage1,Armor1", ItemKit.Describe(list));
            Assert.IsNotNull(InvStat.KindDescription(InvStatKind.Mana));
            Assert.IsNull(InvStat.KindDescription((InvStatKind)9));
            Assert.AreEqual("Armor", InvStat.KindName(InvStatKind.Armor));
        }
    }

    [TestGroup("WidgetInventory")]
    public class EquipmentRackTests
    {
        ItemKit items;
        InvItemTemplate sword, axe, plate;
        InvEquipmentRack rack;
        InvMountPoint hand;

        [SetUp]
        public void SetUp()
        {
            items = new ItemKit();
            sword = ItemKit.Template("Sword", 1, InvSlotKind.Weapon);
            axe = ItemKit.Template("Axe", 2, InvSlotKind.Weapon);
            plate = ItemKit.Template("Plate", 3, InvSlotKind.Body);
            GameObject swordModel = items.kit.Keep(GameObject.CreatePrimitive(PrimitiveType.Cube));
            swordModel.name = "swordModel";
            GameObject axeModel = items.kit.Keep(GameObject.CreatePrimitive(PrimitiveType.Sphere));
            axeModel.name = "axeModel";
            sword.attachment = swordModel;
            sword.color = new Color(0.5f, 0.25f, 1, 1);
            axe.attachment = axeModel;
            items.Catalog(1, sword, axe, plate);
            GameObject character = items.kit.Keep(new GameObject("character"));
            character.transform.position = new Vector3(5, 0, 0);
            rack = character.AddComponent<InvEquipmentRack>();
            GameObject handObject = items.kit.MakeChild(character.transform, "hand");
            handObject.transform.localPosition = new Vector3(0, 2, 0);
            hand = handObject.AddComponent<InvMountPoint>();
            hand.slot = InvSlotKind.Weapon;
        }

        [TearDown]
        public void TearDown() { items.Dispose(); }

        InvItem Item(InvItemTemplate t) { return new InvItem(InvItemCatalog.FindItemId(t), t); }

        [Test]
        public void EquippingSwapsTheModelOnTheMountPoint()
        {
            InvItem first = Item(sword);
            Assert.IsNull(rack.Equip(first));
            GameObject model = hand.AttachedInstance;
            Assert.IsNotNull(model);
            Assert.AreEqual(hand.transform, model.transform.parent);
            Assert.AreEqual(Vector3.zero, model.transform.localPosition);
            Assert.AreEqual(new Vector3(5, 2, 0), model.transform.position);
            Assert.AreEqual(sword.color, model.renderer.material.color, "the model takes the template's tint");
            Assert.IsTrue(rack.IsWearing(first) && rack.IsWearingSlot(InvSlotKind.Weapon));
            Assert.IsFalse(rack.IsWearingSlot(InvSlotKind.Shield));

            InvItem second = Item(axe);
            Assert.AreEqual(first, rack.Equip(second), "the first comes back");
            WidgetFixture.Frame();
            Assert.IsTrue(model == null, "its model is destroyed");
            Assert.AreEqual("axeModel(Clone)", hand.AttachedInstance.name);
            Assert.IsFalse(rack.IsWearing(first));
            Assert.AreEqual(second, rack.GetItem(InvSlotKind.Weapon));

            Assert.AreEqual(second, rack.UnequipSlot(InvSlotKind.Weapon));
            WidgetFixture.Frame();
            Assert.IsTrue(hand.AttachedInstance == null, "unequipping removes the model");
        }

        [Test]
        public void ItemsThatDoNotFitAreHandedBack()
        {
            InvItem armour = Item(plate);
            Assert.AreEqual(armour, rack.Replace(InvSlotKind.Shield, armour), "a body item in the shield slot");
            Assert.IsNull(rack.GetItem(InvSlotKind.Shield));
            Assert.IsFalse(rack.IsWearing(armour));

            InvItem orphan = new InvItem((7 << 16) | 1);
            string log = BehaviourHost.Capture(() => Assert.AreEqual(orphan, rack.Equip(orphan)));
            Assert.AreEqual(1, BehaviourHost.Count(log, "Can't resolve the item with the identifier " + orphan.Id()), log);
            Assert.AreEqual(orphan, rack.Unequip(orphan), "no template: the rack is not touched");

            // Slot kinds from scene data outside 1..8 are refused like slot 0, with the warning.
            InvItem blade = Item(sword);
            foreach (int kind in new[] { 0, 9, 100, -1 })
            {
                log = BehaviourHost.Capture(() => Assert.AreEqual(blade, rack.Replace((InvSlotKind)kind, blade), "slot " + kind));
                Assert.AreEqual(1, BehaviourHost.Count(log, "Sturdy Sword"), "slot " + kind + ": " + log);
                Assert.IsNull(rack.GetItem((InvSlotKind)kind));
                Assert.IsFalse(rack.IsWearing(blade));
            }
            log = BehaviourHost.Capture(() => Assert.IsNull(rack.Replace((InvSlotKind)9, null)));
            Assert.AreEqual("", log, "nothing to refuse, nothing said");
        }

        [Test]
        public void AListedStarterEquipsWhatItFindsAndRemovesItself()
        {
            GameObject hero = items.kit.Keep(new GameObject("hero"));
            hero.SetActive(false);
            InvEquipListed listed = hero.AddComponent<InvEquipListed>();
            listed.itemIds = new[] { (1 << 16) | 1, (1 << 16) | 42, (1 << 16) | 3 };
            string log = BehaviourHost.Capture(() =>
            {
                hero.SetActive(true);
                WidgetFixture.Frame();
            });
            Assert.AreEqual(1, BehaviourHost.Count(log, "Can't resolve the item with the identifier " + ((1 << 16) | 42)), log);
            InvEquipmentRack added = hero.GetComponent<InvEquipmentRack>();
            Assert.IsNotNull(added, "a rack is added");
            Assert.IsTrue(hero.GetComponent<InvEquipListed>() == null, "the starter is gone");
            InvItem weapon = added.GetItem(InvSlotKind.Weapon);
            InvItem body = added.GetItem(InvSlotKind.Body);
            Assert.AreEqual(sword, weapon.Template());
            Assert.AreEqual(plate, body.Template());
            Assert.IsTrue(weapon.itemRank >= 1 && weapon.itemRank <= 50);
            Assert.IsTrue((int)weapon.quality >= 0 && (int)weapon.quality <= 11);

            InvEquipRandom random = hero.AddComponent<InvEquipRandom>();
            random.equipment = added;
            added.UnequipSlot(InvSlotKind.Weapon);
            added.UnequipSlot(InvSlotKind.Body);
            random.EquipRandom();
            Assert.IsTrue(added.IsWearingSlot(InvSlotKind.Weapon) || added.IsWearingSlot(InvSlotKind.Body),
                          "one template of the first catalogue is worn");
        }
    }

    [TestGroup("WidgetInventory")]
    public class ItemSlotTests
    {
        ControlFixture fixture;
        ItemKit items;
        SpriteAtlas atlas;
        InvItemTemplate sword, plate;
        InvEquipmentRack rack;
        InvStorageGrid grid;
        AudioClip grab, place, refuse;
        InvDragCursor cursor;

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            items = new ItemKit();
            Material m = SpriteKit.TexturedMaterial(items.kit, "Kit/Inventory Icons", 64, 64);
            atlas = SpriteKit.MakeAtlas(items.kit, "Icons", m,
                                        SpriteKit.Sprite("hand", new Rect(0, 0, 8, 8), new Rect(0, 0, 8, 8)),
                                        SpriteKit.Sprite("sword", new Rect(8, 0, 16, 16), new Rect(8, 0, 16, 16)),
                                        SpriteKit.Sprite("plate", new Rect(24, 0, 20, 24), new Rect(24, 0, 20, 24)));
            sword = ItemKit.Template("Sword", 1, InvSlotKind.Weapon);
            sword.pictureAtlas = atlas;
            sword.pictureName = "sword";
            plate = ItemKit.Template("Plate", 2, InvSlotKind.Body);
            plate.pictureAtlas = atlas;
            plate.pictureName = "plate";
            items.Catalog(1, sword, plate);
            rack = items.kit.Keep(new GameObject("character")).AddComponent<InvEquipmentRack>();
            grid = items.kit.Keep(new GameObject("bag")).AddComponent<InvStorageGrid>();
            grid.slotLimit = 4;
            grab = items.kit.Keep(AudioClip.Create("Grab", 441, 1, 44100, false, false));
            place = items.kit.Keep(AudioClip.Create("Place", 441, 1, 44100, false, false));
            refuse = items.kit.Keep(AudioClip.Create("Refuse", 441, 1, 44100, false, false));

            GameObject c = fixture.Make("cursor");
            c.SetActive(false);
            SpriteWidget pointer = c.AddComponent<SpriteWidget>();
            pointer.SetAtlas(atlas);
            pointer.SetSource("hand");
            cursor = c.AddComponent<InvDragCursor>();
            c.SetActive(true);
        }

        [TearDown]
        public void TearDown()
        {
            items.Dispose();
            fixture.Dispose();
        }

        T Slot<T>(string name) where T : InvSlotBase
        {
            GameObject go = fixture.Make(name);
            go.SetActive(false);
            T slot = go.AddComponent<T>();
            slot.icon = fixture.widgets.MakeChild(go.transform, name + " icon").AddComponent<SpriteWidget>();
            slot.background = fixture.Widget<QuadWidget>(name + " back");
            slot.pickUpClip = grab;
            slot.dropClip = place;
            slot.refuseClip = refuse;
            go.SetActive(true);
            return slot;
        }

        InvWornSlot Worn(InvSlotKind kind)
        {
            InvWornSlot s = Slot<InvWornSlot>("worn " + kind);
            s.equipment = rack;
            s.slot = kind;
            return s;
        }

        InvGridSlot Cell(int index)
        {
            InvGridSlot s = Slot<InvGridSlot>("cell " + index);
            s.storage = grid;
            s.slot = index;
            return s;
        }

        InvItem Item(InvItemTemplate t, InvQuality q)
        {
            InvItem i = new InvItem(InvItemCatalog.FindItemId(t), t);
            i.quality = q;
            return i;
        }

        [Test]
        public void ClickingMovesAnItemFromACellToAWornSlot()
        {
            InvGridSlot cell = Cell(0);
            InvWornSlot hand = Worn(InvSlotKind.Weapon);
            InvItem blade = Item(sword, InvQuality.Epic);
            grid.Replace(0, blade);
            ControlFixture.Frame();
            Assert.AreEqual(blade, cell.ShownItem, "the cell shows what its grid holds");
            Assert.IsTrue(cell.icon.enabled);
            Assert.AreEqual("sword", cell.icon.spriteName);
            Assert.AreEqual(new Vector3(16, 16, 1), cell.icon.transform.localScale, "the icon snaps to its pixels");
            Assert.AreEqual(blade.Color(), cell.background.color);

            ControlFixture.Notify(cell.gameObject, UICamera.NotifyClick);
            Assert.AreEqual(blade, InvSlotBase.draggedItem);
            Assert.AreEqual(grab, cell.LastSound);
            Assert.AreEqual("sword", cursor.Sprite.spriteName, "the cursor shows the icon");
            Assert.IsNull(grid.GetItem(0));

            ControlFixture.Notify(hand.gameObject, UICamera.NotifyClick);
            Assert.IsNull(InvSlotBase.draggedItem);
            Assert.AreEqual(place, hand.LastSound);
            Assert.AreEqual(blade, rack.GetItem(InvSlotKind.Weapon));
            Assert.AreEqual("hand", cursor.Sprite.spriteName, "back to its own sprite");
            ControlFixture.Frame();
            Assert.AreEqual(Color.white, cell.background.color, "an empty cell is white");
            Assert.AreEqual(blade, hand.ShownItem);
        }

        [Test]
        public void DropsAreRefusedSwappedOrPlaced()
        {
            InvWornSlot hand = Worn(InvSlotKind.Weapon);
            InvWornSlot body = Worn(InvSlotKind.Body);
            InvGridSlot cell = Cell(1);
            InvItem blade = Item(sword, InvQuality.Sturdy);
            InvItem armour = Item(plate, InvQuality.Sturdy);
            rack.Equip(blade);
            grid.Replace(1, armour);
            ControlFixture.Frame();

            ControlFixture.Notify(hand.gameObject, UICamera.NotifyDrag, new Vector2(4, 0));
            Assert.AreEqual(blade, InvSlotBase.draggedItem, "a drag picks the item up");
            Assert.AreEqual(grab, hand.LastSound);

            ControlFixture.Notify(body.gameObject, UICamera.NotifyDrop, hand.gameObject);
            Assert.AreEqual(refuse, body.LastSound, "a weapon does not go on the body");
            Assert.AreEqual(blade, InvSlotBase.draggedItem, "it stays on the cursor");
            Assert.AreEqual("sword", cursor.Sprite.spriteName);

            ControlFixture.Notify(cell.gameObject, UICamera.NotifyDrop, hand.gameObject);
            Assert.AreEqual(grab, cell.LastSound, "a swap picks the other item up");
            Assert.AreEqual(armour, InvSlotBase.draggedItem);
            Assert.AreEqual(blade, grid.GetItem(1));
            Assert.AreEqual("plate", cursor.Sprite.spriteName);

            ControlFixture.Notify(body.gameObject, UICamera.NotifyDrop, cell.gameObject);
            Assert.AreEqual(place, body.LastSound);
            Assert.IsNull(InvSlotBase.draggedItem);
            Assert.AreEqual(armour, rack.GetItem(InvSlotKind.Body));

            // Without a rack or grid a slot shows nothing and hands back what is dropped.
            InvGridSlot loose = Slot<InvGridSlot>("loose");
            InvSlotBase.draggedItem = blade;
            ControlFixture.Notify(loose.gameObject, UICamera.NotifyDrop, loose.gameObject);
            Assert.AreEqual(refuse, loose.LastSound);
            Assert.AreEqual(blade, InvSlotBase.draggedItem);
        }

        // The slot covers the screen rectangle for the event camera's touches.
        static void Cover(InvSlotBase slot, Rect screen)
        {
            slot.transform.localPosition = new Vector3(screen.x + screen.width * 0.5f - EventScene.W * 0.5f,
                                                       screen.y + screen.height * 0.5f - EventScene.H * 0.5f, 0);
            BoxCollider box = slot.gameObject.AddComponent<BoxCollider>();
            box.size = new Vector3(screen.width, screen.height, 1);
            box.isTrigger = true;
        }

        [Test]
        public void TouchesDragAnItemOntoAWornSlotAndTapsBringItBack()
        {
            float w = EventScene.W, h = EventScene.H;
            InvGridSlot cell = Cell(0);
            InvWornSlot hand = Worn(InvSlotKind.Weapon);
            Cover(cell, new Rect(0, 0, w * 0.5f, h));
            Cover(hand, new Rect(w * 0.5f, 0, w * 0.5f, h));
            InvItem blade = Item(sword, InvQuality.Sturdy);
            grid.Replace(0, blade);
            ControlFixture.Frame();

            fixture.events.Down(w * 0.25f, h * 0.5f);
            fixture.events.Move(w * 0.4f, h * 0.5f);
            Assert.AreEqual(blade, InvSlotBase.draggedItem, "the drag picks it up");
            Assert.AreEqual(grab, cell.LastSound);
            fixture.events.Move(w * 0.75f, h * 0.5f);
            fixture.events.Up(w * 0.75f, h * 0.5f);
            Assert.IsNull(InvSlotBase.draggedItem, "dropped on the worn slot");
            Assert.AreEqual(place, hand.LastSound);
            Assert.AreEqual(blade, rack.GetItem(InvSlotKind.Weapon));
            Assert.IsNull(grid.GetItem(0));

            fixture.events.Down(w * 0.75f, h * 0.5f);
            fixture.events.Up(w * 0.75f, h * 0.5f);
            Assert.AreEqual(blade, InvSlotBase.draggedItem, "a tap picks it up");
            fixture.events.Down(w * 0.25f, h * 0.5f);
            fixture.events.Up(w * 0.25f, h * 0.5f);
            Assert.IsNull(InvSlotBase.draggedItem, "a tap on the cell puts it there");
            Assert.AreEqual(blade, grid.GetItem(0));
            Assert.IsNull(rack.GetItem(InvSlotKind.Weapon));
        }

        [Test]
        public void CellsOutsideTheGridHoldNothing()
        {
            InvItem blade = Item(sword, InvQuality.Sturdy);
            foreach (int k in new[] { -1, -65536, 4, 1000 })
            {
                Assert.IsNull(grid.GetItem(k), "cell " + k);
                Assert.AreEqual(blade, grid.Replace(k, blade), "cell " + k + " hands the item back");
            }
            Assert.AreEqual(4, grid.Items().Count);
            Assert.IsNull(grid.Replace(3, blade));
            Assert.AreEqual(blade, grid.GetItem(3));
        }

        [Test]
        public void TheGridLaysOutCopiesUpToItsLimit()
        {
            GameObject prefab = fixture.Make("cellPrefab");
            prefab.AddComponent<InvGridSlot>();
            GameObject bag = fixture.Make("bag2");
            bag.SetActive(false);
            InvStorageGrid layout = bag.AddComponent<InvStorageGrid>();
            layout.slotPrefab = prefab;
            layout.slotLimit = 5;
            layout.background = fixture.Widget<QuadWidget>("bagBack");
            bag.SetActive(true);
            ControlFixture.Frame();
            InvGridSlot[] cells = bag.GetComponentsInTree<InvGridSlot>();
            Assert.AreEqual(5, cells.Length, "a full first row and one in the second");
            var positions = new List<string>();
            foreach (InvGridSlot c in cells)
            {
                Assert.AreEqual(layout, c.storage);
                Vector3 p = c.transform.localPosition;
                positions.Add(c.slot + ":" + p.x + "/" + p.y);
            }
            positions.Sort();
            Assert.AreEqual("0:74/-74,1:202/-74,2:330/-74,3:458/-74,4:74/-202", string.Join(",", positions.ToArray()));
            // The bounds' size; the widget keeps its own z scale at 1.
            Vector3 size = layout.background.transform.localScale;
            Assert.AreEqual(new Vector2(532, 276), new Vector2(size.x, size.y));

            // A spacing whose multiples pass the int range still spans the cells.
            GameObject wide = fixture.Make("bag3");
            wide.SetActive(false);
            InvStorageGrid far = wide.AddComponent<InvStorageGrid>();
            far.slotPrefab = prefab;
            far.slotLimit = 2;
            far.rowLimit = 1;
            far.columnLimit = 2;
            far.spacing = 1500000000;
            far.background = fixture.Widget<QuadWidget>("wideBack");
            wide.SetActive(true);
            ControlFixture.Frame();
            Vector3 span = far.background.transform.localScale;
            Assert.AreNear(3000000020.0, span.x, 1000.0, "width of two cells");
            Assert.AreNear(1500000020.0, span.y, 1000.0, "height of one row");
        }

        [Test]
        public void TheTooltipFadesInAndStaysOnScreen()
        {
            int savedWidth = Screen.width, savedHeight = Screen.height;
            int w = 640, h = 960;
            RenderingHost.SetWindowSize(w, h);
            KitTools.CameraForLayer(ControlFixture.Layer).orthographicSize = h * 0.5f;
            try
            {
                ShowAndHideTooltips(w, h);
            }
            finally
            {
                RenderingHost.SetWindowSize(savedWidth, savedHeight);
            }
        }

        void ShowAndHideTooltips(int w, int h)
        {
            // On a layer no camera draws (screen pixels), and on the event camera's layer.
            foreach (int layer in new[] { 26, ControlFixture.Layer })
            {
                GameObject tip = fixture.Make("tooltip " + layer);
                tip.SetActive(false);
                tip.layer = layer;
                tip.transform.localScale = new Vector3(200, 100, 1);
                QuadWidget back = fixture.Widget<QuadWidget>(tip);
                InvItemTooltip tooltip = tip.AddComponent<InvItemTooltip>();
                tip.SetActive(true);
                ControlFixture.Frame();
                Assert.AreEqual(0f, back.color.a, "hidden at start");

                WidgetHost.SetMouse(w - 40, h * 0.5f + 20);
                InvItemTooltip.ShowItem(Item(sword, InvQuality.Sturdy));
                Assert.AreEqual(1f, tooltip.TargetAlpha);
                // The box ends at the right edge; y is the pointer's.
                Assert.AreNear(w * 0.5f - 200, tooltip.RestPosition.x, 1e-2, "layer " + layer);
                Assert.AreNear(20, tooltip.RestPosition.y, 1e-2, "layer " + layer);
                ControlFixture.Frames(1, 0.02f);
                Assert.IsTrue(tooltip.CurrentAlpha > 0f && tooltip.CurrentAlpha < 1f, "fading in");
                Assert.IsTrue(tip.transform.localScale.x > 1f && tip.transform.localScale.x < 1.5f, "shrinking towards 1");
                ControlFixture.Frames(60, 0.02f);
                Assert.AreEqual(1f, tooltip.CurrentAlpha);
                Assert.AreNear(1, back.color.a, 1e-4);
                Assert.AreEqual(Vector3.one, tip.transform.localScale);

                InvItemTooltip.ShowItem(null);
                Assert.AreEqual(0f, tooltip.TargetAlpha, "no item fades it out");
                ControlFixture.Frames(60, 0.02f);
                Assert.AreEqual(0f, tooltip.CurrentAlpha);
                // The widget takes colours that differ by more than the engine's colour tolerance.
                Assert.AreNear(0, back.color.a, 1e-4);
                Object.DestroyImmediate(tip);
            }
        }

        // Both follow the pointer across the view at the depth they lie at:
        // on the camera's own plane they would be outside its view.
        [Test]
        public void TheCursorAndTheTooltipFollowThePointerAtTheirOwnDepth()
        {
            GameObject tip = fixture.Make("tooltip");
            tip.SetActive(false);
            InvItemTooltip tooltip = tip.AddComponent<InvItemTooltip>();
            tip.SetActive(true);
            ControlFixture.Frame();
            foreach (float depth in new[] { 0f, 5f })
            {
                cursor.transform.position = new Vector3(0, 0, depth);
                tip.transform.position = new Vector3(0, 0, depth);
                WidgetHost.SetMouse(Screen.width * 0.5f + 30, Screen.height * 0.5f - 20);
                InvDragCursor.Set(atlas, "sword");
                Vector3 at = cursor.transform.position;
                Assert.AreNear(depth, at.z, 1e-3, "the cursor's depth");
                Assert.IsTrue(Mathf.Abs(at.x - 30) <= 0.5f && Mathf.Abs(at.y + 20) <= 0.5f, "under the pointer: " + at);
                InvItemTooltip.ShowItem(Item(sword, InvQuality.Sturdy));
                Assert.AreNear(depth, tip.transform.position.z, 1e-3, "the tooltip's depth");
                Assert.AreNear(-20, tooltip.RestPosition.y, 1e-2, "at the pointer's height");
                InvItemTooltip.ShowItem(null);
            }
        }

        [Test]
        public void TheTooltipTextNamesTheItemLevelSlotAndStats()
        {
            InvItemTemplate t = ItemKit.Template("Sword", 9, InvSlotKind.Weapon,
                ItemKit.Stat(InvStatKind.Damage, InvStatModifier.Added, 10),
                ItemKit.Stat(InvStatKind.Armor, InvStatModifier.Percent, 5),
                ItemKit.Stat(InvStatKind.Mana, InvStatModifier.Added, -4));
            t.description = "Sharp.";
            InvItem item = new InvItem(9, t);
            item.itemRank = 50;
            Assert.AreEqual("[FFFFFF]Sturdy Sword[-]\nLevel 50 Weapon\n[00FF00]5% Armor[-]\n[00FF00]10 Damage[-]" +
                            "\n[FF0000]-4 Mana[-]\n[FF9900]Sharp.", InvItemTooltip.DescribeItem(item));
            Assert.IsNull(InvItemTooltip.DescribeItem(new InvItem(12345 << 16)));
            Assert.IsNull(InvItemTooltip.DescribeItem(null));
        }
    }
}
