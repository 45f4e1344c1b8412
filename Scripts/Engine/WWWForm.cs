using System.Collections;
using System.Collections.Generic;
using System.Text;

namespace TavroEngine
{
    /// The body and headers of a web request built from named fields: a
    /// URL-encoded body while every field is text, a multipart body (with a
    /// random 40-character boundary) once a binary field is added.
    public sealed class WWWForm
    {
        const string kTextMediaTypePrefix = "text/plain; charset=\"";
        static readonly byte[] kPngSignature = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

        List<byte[]> formData;
        List<string> fieldNames;
        List<string> fileNames;
        List<string> types;
        byte[] boundary;
        bool containsFiles;

        public WWWForm()
        {
            formData = new List<byte[]>();
            fieldNames = new List<string>();
            fileNames = new List<string>();
            types = new List<string>();
            // Digits, capitals and small letters, each equally likely; from the
            // scripts' shared generator, so a seeded script repeats them.
            boundary = new byte[40];
            for (int i = 0; i < boundary.Length; i++)
            {
                int c = Random.RandomRangeInt(48, 110);
                if (c > 57)
                    c += 7;
                if (c > 90)
                    c += 6;
                boundary[i] = (byte)c;
            }
            containsFiles = false;
        }

        public void AddField(string fieldName, string value) { AddField(fieldName, value, Encoding.UTF8); }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add(kTextMediaTypePrefix + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i) { AddField(fieldName, i.ToString()); }

        public void AddBinaryData(string fieldName, byte[] contents) { AddBinaryData(fieldName, contents, null, null); }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            containsFiles = true;
            bool isPng = IsPng(contents);
            if (fileName == null)
                fileName = fieldName + (isPng ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = isPng ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            formData.Add(contents);
            types.Add(mimeType);
        }

        // The names the form calls these by in its own documentation.
        public void AddFieldText(string fieldName, string value) { AddField(fieldName, value); }
        public void AddFieldTextWithEncoding(string fieldName, string value, Encoding e) { AddField(fieldName, value, e); }
        public void AddFieldInt(string fieldName, int i) { AddField(fieldName, i); }
        public void AddBinaryField(string fieldName, byte[] contents) { AddBinaryData(fieldName, contents); }
        public void AddBinaryField(string fieldName, byte[] contents, string fileName) { AddBinaryData(fieldName, contents, fileName); }
        public void AddBinaryField(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            AddBinaryData(fieldName, contents, fileName, mimeType);
        }

        static bool IsPng(byte[] contents)
        {
            if (contents == null || contents.Length <= kPngSignature.Length)
                return false;
            for (int i = 0; i < kPngSignature.Length; i++)
            {
                if (contents[i] != kPngSignature[i])
                    return false;
            }
            return true;
        }

        public Hashtable headers { get { return GetHeaders(); } }

        public Hashtable GetHeaders()
        {
            Hashtable result = new Hashtable();
            if (containsFiles)
                result["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
            else
                result["Content-Type"] = "application/x-www-form-urlencoded";
            return result;
        }

        public byte[] data { get { return GetBody(); } }

        public byte[] GetBody()
        {
            ByteBuffer body = new ByteBuffer(1024);
            if (containsFiles)
                WriteMultipart(body);
            else
                WriteUrlEncoded(body);
            return body.ToArray();
        }

        void WriteUrlEncoded(ByteBuffer body)
        {
            byte[] ampersand = { (byte)'&' };
            byte[] equals = { (byte)'=' };
            for (int i = 0; i < formData.Count; i++)
            {
                if (i > 0)
                    body.Add(ampersand);
                body.Add(WebEscaping.EscapeUrl(Encoding.UTF8.GetBytes(fieldNames[i])));
                body.Add(equals);
                body.Add(WebEscaping.EscapeUrl(formData[i]));
            }
        }

        void WriteMultipart(ByteBuffer body)
        {
            Encoding utf8 = Encoding.UTF8;
            byte[] crlf = { 0x0d, 0x0a };
            byte[] dashes = { (byte)'-', (byte)'-' };
            byte[] quote = { (byte)'"' };
            byte[] contentType = utf8.GetBytes("Content-Type: ");
            byte[] disposition = utf8.GetBytes("Content-Disposition: form-data; name=\"");
            byte[] fileNameStart = utf8.GetBytes("; filename=\"");
            for (int i = 0; i < formData.Count; i++)
            {
                body.Add(crlf);
                body.Add(dashes);
                body.Add(boundary);
                body.Add(crlf);
                body.Add(contentType);
                body.Add(utf8.GetBytes(types[i]));
                body.Add(crlf);
                body.Add(disposition);
                body.Add(utf8.GetBytes(HeaderName(fieldNames[i])));
                body.Add(quote);
                if (fileNames[i] != null)
                {
                    body.Add(fileNameStart);
                    body.Add(utf8.GetBytes(HeaderName(fileNames[i])));
                    body.Add(quote);
                }
                body.Add(crlf);
                body.Add(crlf);
                body.Add(formData[i]);
            }
            body.Add(crlf);
            body.Add(dashes);
            body.Add(boundary);
            body.Add(dashes);
            body.Add(crlf);
        }

        // A name that is not plain 7-bit text, or that could be read as an
        // encoded word, is written as one (RFC 2047).
        static string HeaderName(string name)
        {
            Encoding utf8 = Encoding.UTF8;
            if (!WebEscaping.IsSevenBitClean(utf8.GetBytes(name)) || name.IndexOf("=?") > -1)
                return "=?" + utf8.HeaderName + "?Q?" + WebEscaping.EncodeQuotedPrintable(name, utf8) + "?=";
            return name;
        }
    }
}
