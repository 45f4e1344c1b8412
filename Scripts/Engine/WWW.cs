using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace TavroEngine
{
    /// A download of a URL, optionally posting a form or a body with headers.
    /// Poll isDone (or yield it from a coroutine), then read its text, bytes,
    /// error or asset bundle. Dispose cancels the transfer.
    public sealed class WWW : IDisposable
    {
        internal IntPtr m_Ptr;

        const string kStatusKey = "STATUS";

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, WWWForm form)
        {
            byte[] body = form.GetBody();
            string[] headers = FlattenHeaders(form.GetHeaders());
            InitWWW(url, body, headers);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern WWW(string url, int version, uint crc);

        public static WWW LoadFromCacheOrDownload(string url, int version) { return OpenCachedDownload(url, version, 0); }
        public static WWW LoadFromCacheOrDownload(string url, int version, uint crc) { return OpenCachedDownload(url, version, crc); }
        public static WWW OpenCachedDownload(string url, int version) { return OpenCachedDownload(url, version, 0); }
        public static WWW OpenCachedDownload(string url, int version, uint crc) { return new WWW(url, version, crc); }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        static string[] FlattenHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (DictionaryEntry entry in headers)
            {
                flat[i++] = entry.Key.ToString();
                flat[i++] = entry.Value.ToString();
            }
            return flat;
        }

        public static string EscapeURL(string s) { return EscapeURL(s, Encoding.UTF8); }
        public static string EscapeURL(string s, Encoding e) { return EscapeUrlText(s, e); }
        public static string UnEscapeURL(string s) { return UnEscapeURL(s, Encoding.UTF8); }
        public static string UnEscapeURL(string s, Encoding e) { return UnescapeUrlText(s, e); }

        public static string EscapeUrlText(string text) { return EscapeUrlText(text, Encoding.UTF8); }
        public static string EscapeUrlText(string text, Encoding encoding)
        {
            if (text == null)
                return null;
            if (text == "")
                return "";
            if (encoding == null)
                return null;
            return WebEscaping.EscapeUrl(text, encoding);
        }

        public static string UnescapeUrlText(string text) { return UnescapeUrlText(text, Encoding.UTF8); }
        public static string UnescapeUrlText(string text, Encoding encoding)
        {
            if (text == null)
                return null;
            if (text.IndexOf('%') == -1 && text.IndexOf('+') == -1)
                return text;
            return WebEscaping.UnescapeUrl(text, encoding);
        }

        public Dictionary<string, string> responseHeaders { get { return GetResponseHeaderTable(); } }

        public Dictionary<string, string> GetResponseHeaderTable()
        {
            if (!isDone)
                throw new TavroException("WWW is not finished downloading yet");
            return ParseResponseHeaders(responseHeadersString);
        }

        extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Dictionary<string, string> ParseResponseHeaders(string text)
        {
            if (text == null)
                throw new ArgumentException("text");
            Dictionary<string, string> result = new Dictionary<string, string>();
            StringReader reader = new StringReader(text);
            bool first = true;
            string line;
            while ((line = reader.ReadLine()) != null)
            {
                if (first)
                {
                    first = false;
                    if (line.StartsWith("HTTP"))
                    {
                        result[kStatusKey] = line;
                        continue;
                    }
                }
                int separator = line.IndexOf(": ");
                if (separator == -1)
                    continue;
                result[line.Substring(0, separator).ToUpper()] = line.Substring(separator + 2);
            }
            return result;
        }

        public string text { get { return DecodeBytesAsText(); } }
        public string data { get { return DecodeBytesAsTextLegacy(); } }

        public string DecodeBytesAsText()
        {
            if (!isDone)
                throw new TavroException("WWW is not ready downloading yet");
            byte[] raw = bytes;
            if (raw == null)
                return null;
            return GetTextEncoding().GetString(raw, 0, raw.Length);
        }

        public string DecodeBytesAsTextLegacy() { return DecodeBytesAsText(); }

        internal Encoding GetTextEncoding()
        {
            Dictionary<string, string> headers = GetResponseHeaderTable();
            string contentType;
            if (!headers.TryGetValue("CONTENT-TYPE", out contentType))
                return Encoding.UTF8;
            int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
            if (charset == -1)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', charset);
            if (equals == -1)
                return Encoding.UTF8;
            string name = contentType.Substring(equals + 1).Trim().Trim(new char[] { '\'', '"' }).Trim();
            int semicolon = name.IndexOf(';');
            if (semicolon > -1)
                name = name.Substring(0, semicolon);
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (Exception)
            {
                Debug.Log("Unsupported encoding: '" + name + "'");
                return Encoding.UTF8;
            }
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// Null when the download succeeded (or has not finished).
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int size { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// A new texture with the downloaded image (PNG or JPEG); the image
        /// loader's placeholder when the bytes are none or no image.
        public Texture2D texture { get { return GetTexture(false); } }
        /// The same, without a readable copy of the pixels.
        public Texture2D textureNonReadable { get { return GetTexture(true); } }
        public Texture2D GetReadableTexture() { return GetTexture(false); }
        public Texture2D GetNonReadableTexture() { return GetTexture(true); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        /// Decodes the downloaded image into an existing texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        /// A new 3D clip from the downloaded sound; null when the bytes are
        /// none or no sound the player reads.
        public AudioClip audioClip { get { return GetAudioClip(true); } }

        /// The finished download's Ogg Vorbis bytes as a 2D clip that stays
        /// compressed in memory; null before the download is done or when
        /// the bytes are no Ogg Vorbis sound.
        public extern AudioClip oggVorbis { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public AudioClip GetDefaultAudioClip() { return GetAudioClip(true); }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType.UNKNOWN); }
        public AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType)
        {
            return GetAudioClip(threeD, stream, (int)audioType);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AudioClip GetAudioClip(bool threeD, bool stream, int audioType);

        /// A download of the URL and its texture at once: the placeholder
        /// unless the bytes had already arrived.
        public static Texture2D DownloadTexture(string url)
        {
            using (WWW www = new WWW(url))
                return www.texture;
        }

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadTavroWeb();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetURL(string url);
    }
}
