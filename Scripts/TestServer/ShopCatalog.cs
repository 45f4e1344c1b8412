using System;
using System.Globalization;
using System.IO;
using System.IO.Compression;
using System.Security;
using System.Text;

namespace TavroTestServer
{
    /// The web catalogue of the account web service: the item document for
    /// every login kind, a picture per item, the purchase form (every
    /// purchase is credited) and the payment profile, whose address fields
    /// are left for the player to fill in. One item (payment kind 4) is
    /// confirmed through the game server instead (2/70 and 2/71).
    public static class ShopCatalog
    {
        public const string PicturesPath = "/shop/pictures/";
        /// Where the asset bundle with the badge atlas is served, when the
        /// services are given one.
        public const string BundlePath = "/shop/badges.tavro3d";
        /// The login kinds the document is served for.
        public const int LoginKinds = 10;
        /// The currency of the items paid through the purchase form: the
        /// cups (amount 5), the balance the item screen shows and a credited
        /// purchase answers (they were priced in tickets against the cups).
        public const int CupCurrency = 5;
        /// The purchase form's answers: the item taken (with the balance left),
        /// refused (not enough cups, no such item).
        public const int PurchaseTaken = 3, PurchaseRefused = 9;

        /// One item of the catalogue as the services sell it.
        public sealed class Item
        {
            public int Id, Currency, Price, Payment, List, Featured, Order;
            public string Name, Description;
            public byte R, G, B;
            /// What one of it holds: Gives of the player's amount GivesKind,
            /// credited when it is bought; Gives is 0 for a thing kept in
            /// the bag.
            public int GivesKind, Gives;
        }

        /// The names of the player's amounts, as the game's text table has them.
        static readonly string[] AmountNames = { "金币", "元宝", "奖券", "钻石", "星星", "奖杯", "经验" };

        // The lists are the catalogue's tabs as the game names them: 1 礼包,
        // 2 道具, 3 兑换 (the featured items are in 推荐, list 0, as well).
        // The phone binding, which the game server confirms, is a gift.
        static readonly Item[] Items =
        {
            new Item { Id = 101, Name = "金币礼包", Description = "立即获得 10000 金币", Currency = 1, Price = 6, Payment = 0, List = 1, Featured = 3, Order = 9, R = 230, G = 180, B = 40, GivesKind = 0, Gives = 10000 },
            new Item { Id = 102, Name = "钻石宝箱", Description = "内含 50 颗钻石", Currency = 1, Price = 30, Payment = 0, List = 1, Featured = 2, Order = 8, R = 80, G = 170, B = 230, GivesKind = 3, Gives = 50 },
            new Item { Id = 103, Name = "记牌器（七天）", Description = "对局中显示剩余牌数", Currency = 0, Price = 800, Payment = 0, List = 2, Order = 7, R = 120, G = 200, B = 110 },
            new Item { Id = 104, Name = "双倍积分卡", Description = "一小时内对局积分翻倍", Currency = 0, Price = 1500, Payment = 0, List = 2, Order = 6, R = 210, G = 90, B = 90 },
            new Item { Id = 105, Name = "话费充值卡", Description = "充值 10 元话费到绑定手机", Currency = CupCurrency, Price = 10, Payment = 1, List = 3, Featured = 1, Order = 5, R = 170, G = 110, B = 210 },
            new Item { Id = 107, Name = "绑定手机送金币", Description = "绑定手机号码，验证后赠送 3000 金币", Currency = 0, Price = 0, Payment = 4, List = 1, Order = 3, R = 240, G = 130, B = 60 },
            new Item { Id = 106, Name = "麻将桌布", Description = "实物奖品，顺丰包邮，港澳台及海外除外", Currency = CupCurrency, Price = 5, Payment = 3, List = 3, Order = 4, R = 60, G = 140, B = 90 },
        };

        const int ServerConfirmedPayment = 4;

        /// The item a purchase names, paid from a balance of the game (the
        /// item buy screen's, the item codes' and the purchase form's); null
        /// for another id, and for the item the game server confirms.
        public static Item Sold(int id)
        {
            foreach (Item item in Items)
                if (item.Id == id && item.Payment != ServerConfirmedPayment) return item;
            return null;
        }

        /// Pays for `quantity` of the item from the amounts and credits what
        /// they hold, both once; false, and nothing changes, when the balance
        /// is short or the quantity is not positive.
        public static bool Pay(Item item, int quantity, long[] amounts)
        {
            if (quantity <= 0 || item.Currency < 0 || item.Currency >= amounts.Length) return false;
            long total = (long)item.Price * quantity;
            if (amounts[item.Currency] < total) return false;
            amounts[item.Currency] -= total;
            Credit(item, quantity, amounts);
            return true;
        }

        /// Credits what `quantity` of the item hold, unpaid (a redeemed code's item).
        public static void Credit(Item item, int quantity, long[] amounts)
        {
            if (item.Gives > 0 && item.GivesKind >= 0 && item.GivesKind < amounts.Length)
                amounts[item.GivesKind] += (long)item.Gives * quantity;
        }

        /// True when buying the item changes a balance: it has a price or holds an amount.
        public static bool ChangesAmounts(Item item) { return item.Price > 0 || item.Gives > 0; }

        /// What `quantity` of the item credit, as a notice names it ("3万金币",
        /// "150钻石"); "" for things kept in the bag.
        public static string Credited(Item item, int quantity)
        {
            if (item.Gives <= 0) return "";
            long amount = (long)item.Gives * quantity;
            if (item.GivesKind == 0) return HallSession.GoldText(amount);
            return amount.ToString(CultureInfo.InvariantCulture) + AmountNames[item.GivesKind];
        }

        /// The notice of a purchase taken: the count and name of the item
        /// (a quantity of 0, a redeemed code's one item, names no count),
        /// and what it credited or that it went into the bag.
        public static string Taken(string verdict, Item item, int quantity)
        {
            string credited = Credited(item, quantity > 0 ? quantity : 1);
            string what = (quantity > 0 ? quantity.ToString(CultureInfo.InvariantCulture) + "个" : "") + item.Name;
            return verdict + what + (credited.Length > 0 ? "，获得" + credited : "已放入您的背包");
        }

        public static string PurchaseAnswer(int code, long balance)
        {
            return "<result code=\"" + code.ToString(CultureInfo.InvariantCulture) + "\" amount=\"" +
                   balance.ToString(CultureInfo.InvariantCulture) + "\"/>";
        }

        public static string Document(WebServices web)
        {
            StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" encoding=\"utf-8\"?><catalog>");
            xml.Append("<servers count=\"1\"><server1 address=\"").Append(web.Address(PicturesPath)).Append("\"/></servers>");
            xml.Append("<items count=\"").Append(Items.Length.ToString(CultureInfo.InvariantCulture)).Append("\">");
            for (int i = 0; i < Items.Length; i++)
            {
                Item item = Items[i];
                string n = (i + 1).ToString(CultureInfo.InvariantCulture);
                xml.Append("<item").Append(n)
                   .Append(Attribute("id", item.Id)).Append(Attribute("name", item.Name)).Append(Attribute("picture", Picture(item)))
                   .Append(Attribute("description", item.Description)).Append(Attribute("currency", item.Currency))
                   .Append(Attribute("price", item.Price)).Append(Attribute("payment", item.Payment))
                   .Append(Attribute("list", item.List)).Append(Attribute("featured", item.Featured))
                   .Append(Attribute("order", item.Order)).Append("/>");
            }
            return xml.Append("</items></catalog>").ToString();
        }

        static string Picture(Item item) { return "item" + item.Id.ToString(CultureInfo.InvariantCulture) + ".png"; }

        /// The identifiers of the catalogue's items, in its order.
        public static int[] ItemIds
        {
            get
            {
                int[] ids = new int[Items.Length];
                for (int i = 0; i < ids.Length; i++) ids[i] = Items[i].Id;
                return ids;
            }
        }

        /// The file of an item's picture in a data folder, which the data
        /// build paints from its sources ("pictures").
        public static string PictureFile(int id) { return "shop-item" + id.ToString(CultureInfo.InvariantCulture) + ".png"; }

        /// Serves the pictures of a data folder in place of the plain colour
        /// tiles: every item's picture must be there. The error, or null.
        public static string ServePictures(WebServices web, string folder)
        {
            byte[][] pictures = new byte[Items.Length][];
            for (int i = 0; i < Items.Length; i++)
            {
                string file = Path.Combine(folder, PictureFile(Items[i].Id));
                try
                {
                    pictures[i] = File.ReadAllBytes(file);
                }
                catch (Exception e)
                {
                    return "the picture " + file + " cannot be read: " + e.Message;
                }
            }
            for (int i = 0; i < Items.Length; i++)
                web.Standing(PicturesPath + Picture(Items[i]), WebAnswer.Binary(pictures[i]));
            return null;
        }

        static string Attribute(string name, string value)
        {
            return " " + name + "=\"" + SecurityElement.Escape(value) + "\"";
        }

        static string Attribute(string name, int value)
        {
            return Attribute(name, value.ToString(CultureInfo.InvariantCulture));
        }

        /// Serves the catalogue, the pictures and the two forms on the web service.
        public static void Serve(WebServices web)
        {
            string document = Document(web);
            for (int kind = 0; kind < LoginKinds; kind++)
                web.Standing("/shop/" + kind.ToString(CultureInfo.InvariantCulture) + "/catalog.xml", WebAnswer.Text(document));
            foreach (Item item in Items)
                web.Standing(PicturesPath + Picture(item), WebAnswer.Binary(Png(64, 64, item.R, item.G, item.B)));
            web.Standing(WebServices.ShopPurchasePath, WebAnswer.Text(PurchaseAnswer(PurchaseTaken, 0)));
            web.Standing(WebServices.ShopProfilePath, WebAnswer.Text(
                "<result code=\"1\" p1=\"游客1001\" p2=\"13800138000\" p3=\"\" p4=\"\" p5=\"\" p6=\"\"/>"));
        }

        /// A picture of the item: a rounded tile of its colour with a light
        /// frame, as an 8-bit RGBA PNG.
        public static byte[] Png(int width, int height, byte r, byte g, byte b)
        {
            MemoryStream raw = new MemoryStream();
            for (int y = 0; y < height; y++)
            {
                raw.WriteByte(0);
                for (int x = 0; x < width; x++)
                {
                    int edge = Math.Min(Math.Min(x, width - 1 - x), Math.Min(y, height - 1 - y));
                    bool corner = Math.Min(x, width - 1 - x) + Math.Min(y, height - 1 - y) < 6;
                    byte alpha = corner ? (byte)0 : (byte)255;
                    if (edge < 4)
                    {
                        raw.WriteByte(250); raw.WriteByte(240); raw.WriteByte(210);
                    }
                    else
                    {
                        // Lighter towards the top, as if lit from above.
                        int light = 40 * (height - y) / height;
                        raw.WriteByte((byte)Math.Min(255, r + light));
                        raw.WriteByte((byte)Math.Min(255, g + light));
                        raw.WriteByte((byte)Math.Min(255, b + light));
                    }
                    raw.WriteByte(alpha);
                }
            }
            MemoryStream png = new MemoryStream();
            png.Write(new byte[] { 137, 80, 78, 71, 13, 10, 26, 10 }, 0, 8);
            Chunk(png, "IHDR", BigEndian(width).Concat(BigEndian(height)).Concat(new byte[] { 8, 6, 0, 0, 0 }));
            Chunk(png, "IDAT", Zlib(raw.ToArray()));
            Chunk(png, "IEND", new byte[0]);
            return png.ToArray();
        }

        /// A picture of the colour exactly `bytes` long: a 16 by 16 PNG whose
        /// comment chunk fills it up (at least 100 bytes).
        public static byte[] PngOfSize(int bytes, byte r, byte g, byte b)
        {
            byte[] plain = Png(16, 16, r, g, b);
            const int iendBytes = 12, chunkOverhead = 12;
            int fill = bytes - plain.Length - chunkOverhead;
            if (fill < 8) throw new ArgumentException("a picture of " + bytes + " bytes is too small", "bytes");
            MemoryStream png = new MemoryStream();
            png.Write(plain, 0, plain.Length - iendBytes);
            byte[] text = new byte[fill];
            Encoding.ASCII.GetBytes("Comment\0").CopyTo(text, 0);
            for (int i = 8; i < fill; i++) text[i] = (byte)' ';
            Chunk(png, "tEXt", text);
            png.Write(plain, plain.Length - iendBytes, iendBytes);
            return png.ToArray();
        }

        static byte[] BigEndian(int v)
        {
            return new[] { (byte)(v >> 24), (byte)(v >> 16), (byte)(v >> 8), (byte)v };
        }

        static byte[] Concat(this byte[] a, byte[] b)
        {
            byte[] all = new byte[a.Length + b.Length];
            a.CopyTo(all, 0);
            b.CopyTo(all, a.Length);
            return all;
        }

        static byte[] Zlib(byte[] data)
        {
            MemoryStream output = new MemoryStream();
            output.WriteByte(0x78);
            output.WriteByte(0x9C);
            using (DeflateStream deflate = new DeflateStream(output, CompressionMode.Compress, true))
                deflate.Write(data, 0, data.Length);
            uint a = 1, b = 0;
            foreach (byte d in data)
            {
                a = (a + d) % 65521;
                b = (b + a) % 65521;
            }
            output.Write(BigEndian((int)((b << 16) | a)), 0, 4);
            return output.ToArray();
        }

        static void Chunk(Stream png, string type, byte[] data)
        {
            byte[] typeBytes = Encoding.ASCII.GetBytes(type);
            png.Write(BigEndian(data.Length), 0, 4);
            png.Write(typeBytes, 0, 4);
            png.Write(data, 0, data.Length);
            png.Write(BigEndian((int)Crc(typeBytes.Concat(data))), 0, 4);
        }

        static readonly uint[] CrcTable = MakeCrcTable();

        static uint[] MakeCrcTable()
        {
            uint[] table = new uint[256];
            for (uint n = 0; n < 256; n++)
            {
                uint c = n;
                for (int k = 0; k < 8; k++) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                table[n] = c;
            }
            return table;
        }

        static uint Crc(byte[] bytes)
        {
            uint c = 0xFFFFFFFFu;
            foreach (byte x in bytes) c = CrcTable[(c ^ x) & 0xFF] ^ (c >> 8);
            return c ^ 0xFFFFFFFFu;
        }
    }
}
