using System;
using System.Collections;

namespace TavroEngine
{
    /// The editing state of one text field and its editing operations.
    public class TextEditor
    {
        public TouchScreenKeyboard screenKeyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        internal string backupText;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool isPasswordField;
        public bool hasFocus;
        public Vector2 scrollOffset = Vector2.zero;
        public Vector2 cursorPixelPos;
        public Vector2 selectPixelPos;
        internal bool dragByUnits;
        internal int dragStartIndex;
        internal DragSnapping dragSnap;
        internal bool justSelected;
        public int altCursorIndex = -1;
        internal int backupCursorIndex, backupSelectIndex;

        static Hashtable s_KeyTable;

        public enum DragSnapping : byte
        {
            Words = 0,
            Paragraphs = 1,
        }

        public enum TextEditOp
        {
            MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd,
            MovePageUp, MovePageDown, MoveGraphicalLineStart, MoveGraphicalLineEnd, MoveWordLeft, MoveWordRight,
            MoveParagraphForward, MoveParagraphBackward, MoveToStartOfNextWord, MoveToEndOfPreviousWord,
            SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp,
            SelectPageDown, ExpandSelectGraphicalLineStart, ExpandSelectGraphicalLineEnd,
            SelectGraphicalLineStart, SelectGraphicalLineEnd, SelectWordLeft, SelectWordRight,
            SelectToEndOfPreviousWord, SelectToStartOfNextWord, SelectParagraphBackward, SelectParagraphForward,
            Delete, Backspace, DeleteWordBack, DeleteWordForward, DeleteLineBack, Cut, Copy, Paste, SelectAll,
            SelectNone,
        }

        public TextEditor()
        {
        }

        string text
        {
            get { return content.text ?? ""; }
            set { content.text = value; }
        }

        int length
        {
            get { return text.Length; }
        }

        void ClearAlt()
        {
            altCursorIndex = -1;
        }

        // Backup and focus

        public void StoreBackup()
        {
            backupText = text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void RestoreBackup()
        {
            text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
        }

        public void SyncFocusAndClamp()
        {
            if (hasFocus && GUIUtility.keyboardControl != controlID)
                OnFocusLost();
            if (!hasFocus && GUIUtility.keyboardControl == controlID)
                OnFocusGained();
            ClampIndices();
        }

        // Scripts may set the indices to anything: every operation starts
        // from indices inside the text.
        void ClampIndices()
        {
            int n = length;
            cursorIndex = Math.Max(0, Math.Min(cursorIndex, n));
            selectIndex = Math.Max(0, Math.Min(selectIndex, n));
            if (altCursorIndex > n)
                altCursorIndex = n;
            if (altCursorIndex < -1)
                altCursorIndex = -1;
        }

        public void OnFocusGained()
        {
            if (multiline)
            {
                cursorIndex = selectIndex = 0;
            }
            else
            {
                cursorIndex = 0;
                selectIndex = length;
                ClearAlt();
            }
            hasFocus = true;
        }

        public void OnFocusLost()
        {
            hasFocus = false;
            scrollOffset = Vector2.zero;
        }

        public void ClearCursorState()
        {
            ClearAlt();
        }

        // Selection

        public bool HasSelection
        {
            get { return cursorIndex != selectIndex; }
        }

        public string SelectedText
        {
            get
            {
                ClampIndices();
                if (cursorIndex == selectIndex)
                    return "";
                int low = Math.Min(cursorIndex, selectIndex);
                return text.Substring(low, Math.Abs(cursorIndex - selectIndex));
            }
        }

        public bool CanPaste()
        {
            return GUIUtility.systemCopyBuffer.Length != 0;
        }

        // Editing

        public bool DeleteSelected()
        {
            ClampIndices();
            if (cursorIndex == selectIndex)
                return false;
            int low = Math.Min(cursorIndex, selectIndex), high = Math.Max(cursorIndex, selectIndex);
            text = text.Substring(0, low) + text.Substring(high);
            cursorIndex = selectIndex = low;
            ClearAlt();
            return true;
        }

        public void InsertText(string s)
        {
            DeleteSelected();
            s = s ?? "";
            text = text.Insert(cursorIndex, s);
            cursorIndex = selectIndex = cursorIndex + s.Length;
            ClearAlt();
        }

        public void InsertChar(char c)
        {
            InsertText(c.ToString());
        }

        public void Copy()
        {
            if (HasSelection && !isPasswordField)
                GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelected();
        }

        public bool Paste()
        {
            string s = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(s))
                return false;
            InsertText(s);
            return true;
        }

        public void MoveSelectionToAltCursor()
        {
            ClampIndices();
            if (altCursorIndex == -1)
                return;
            int p = altCursorIndex;
            string s = SelectedText;
            text = text.Insert(p, s);
            if (p < cursorIndex)
            {
                cursorIndex += s.Length;
                selectIndex += s.Length;
            }
            DeleteSelected();
            cursorIndex = selectIndex = p;
            ClearAlt();
        }

        // Searches

        static bool IsWordChar(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        static int ClassOf(char c)
        {
            if (char.IsWhiteSpace(c))
                return 3;
            if (char.IsLetterOrDigit(c) || c == '\'')
                return 0;
            return 1;
        }

        int NextWordEnd(int p)
        {
            string t = text;
            while (p < t.Length && !IsWordChar(t[p]))
                p++;
            while (p < t.Length && IsWordChar(t[p]))
                p++;
            return p;
        }

        int PrevWordStart(int p)
        {
            string t = text;
            p--;
            while (p >= 1 && p < t.Length && !IsWordChar(t[p]))
                p--;
            while (p >= 0 && p < t.Length && IsWordChar(t[p]))
                p--;
            return p + 1;
        }

        int NextClassifiedStop(int p)
        {
            string t = text;
            if (p >= t.Length)
                return t.Length;
            char c = t[p];
            int k = ClassOf(c);
            if (k == 3 && (c == '\t' || c == '\n'))
                return p + 1;
            if (k != 3)
            {
                p++;
                while (p < t.Length && ClassOf(t[p]) == k)
                    p++;
            }
            if (p < t.Length && t[p] == ' ')
                while (p < t.Length && char.IsWhiteSpace(t[p]))
                    p++;
            return p;
        }

        int PrevClassifiedStop(int p)
        {
            string t = text;
            if (p <= 0)
                return 0;
            p = Math.Min(p, t.Length) - 1;
            if (p < 0)
                return 0;
            while (p >= 1 && t[p] == ' ')
                p--;
            int k = ClassOf(t[p]);
            if (k == 3)
                return p;
            while (p > 0 && ClassOf(t[p - 1]) == k)
                p--;
            return p;
        }

        int ParagraphStart(int j)
        {
            if (j < 2)
                return 0;
            int lf = text.LastIndexOf('\n', Math.Min(j - 2, length - 1));
            return lf + 1;
        }

        int NextLineFeedOrEnd(int from)
        {
            if (from >= length)
                return length;
            int lf = text.IndexOf('\n', Math.Max(from, 0));
            return lf == -1 ? length : lf;
        }

        int IndexAt(Vector2 point)
        {
            return style.GetCursorStringIndex(position, content, point);
        }

        int DisplayedLineStart(int p)
        {
            Vector2 at = style.GetCursorPixelPosition(position, content, p);
            at.x = 0;
            return IndexAt(at);
        }

        int DisplayedLineEnd(int p)
        {
            Vector2 at = style.GetCursorPixelPosition(position, content, p);
            at.x += 5000;
            return IndexAt(at);
        }

        public void UpdateCursorPixelPositions()
        {
            cursorPixelPos = style.GetCursorPixelPosition(position, content, cursorIndex);
            selectPixelPos = style.GetCursorPixelPosition(position, content, selectIndex);
        }

        // Operations

        public bool RunOperation(TextEditOp operation)
        {
            ClampIndices();
            int low = Math.Min(cursorIndex, selectIndex), high = Math.Max(cursorIndex, selectIndex);
            switch (operation)
            {
            case TextEditOp.MoveLeft:
                if (!HasSelection)
                {
                    cursorIndex = Math.Max(cursorIndex - 1, 0);
                    selectIndex = cursorIndex;
                }
                else
                {
                    cursorIndex = selectIndex = low;
                }
                ClearAlt();
                return false;
            case TextEditOp.MoveRight:
                ClearAlt();
                if (!HasSelection)
                {
                    cursorIndex++;
                    SyncFocusAndClamp();
                    selectIndex = cursorIndex;
                }
                else
                {
                    cursorIndex = selectIndex = high;
                }
                return false;
            case TextEditOp.MoveUp:
                cursorIndex = selectIndex = high;
                UpdateCursorPixelPositions();
                cursorPixelPos.y -= 1;
                cursorIndex = selectIndex = IndexAt(cursorPixelPos);
                if (cursorIndex <= 0)
                    ClearAlt();
                return false;
            case TextEditOp.MoveDown:
                cursorIndex = selectIndex = low;
                UpdateCursorPixelPositions();
                cursorPixelPos.y += style.lineHeight + 5;
                cursorIndex = selectIndex = IndexAt(cursorPixelPos);
                if (cursorIndex == length)
                    ClearAlt();
                return false;
            case TextEditOp.MoveLineStart:
            {
                int lf = low > 0 ? text.LastIndexOf('\n', low - 1) : -1;
                cursorIndex = selectIndex = lf + 1;
                return false;
            }
            case TextEditOp.MoveLineEnd:
                cursorIndex = selectIndex = NextLineFeedOrEnd(high);
                return false;
            case TextEditOp.MoveTextStart:
                cursorIndex = selectIndex = 0;
                return false;
            case TextEditOp.MoveTextEnd:
                cursorIndex = selectIndex = length;
                return false;
            case TextEditOp.MoveGraphicalLineStart:
                cursorIndex = selectIndex = DisplayedLineStart(low);
                return false;
            case TextEditOp.MoveGraphicalLineEnd:
                cursorIndex = selectIndex = DisplayedLineEnd(high);
                return false;
            case TextEditOp.MoveWordLeft:
                cursorIndex = selectIndex = PrevWordStart(low);
                return false;
            case TextEditOp.MoveWordRight:
                cursorIndex = selectIndex = NextWordEnd(high);
                ClearAlt();
                return false;
            case TextEditOp.MoveParagraphForward:
                cursorIndex = high;
                if (cursorIndex < length)
                    cursorIndex = selectIndex = NextLineFeedOrEnd(cursorIndex + 1);
                return false;
            case TextEditOp.MoveParagraphBackward:
                cursorIndex = low;
                cursorIndex = selectIndex = ParagraphStart(cursorIndex);
                return false;
            case TextEditOp.MoveToStartOfNextWord:
                ClearAlt();
                if (!HasSelection)
                    cursorIndex = selectIndex = NextClassifiedStop(cursorIndex);
                else
                    cursorIndex = selectIndex = high;
                return false;
            case TextEditOp.MoveToEndOfPreviousWord:
                ClearAlt();
                if (!HasSelection)
                    cursorIndex = selectIndex = PrevClassifiedStop(cursorIndex);
                else
                    cursorIndex = selectIndex = low;
                return false;
            case TextEditOp.SelectLeft:
                if (justSelected && selectIndex < cursorIndex)
                    Swap();
                justSelected = false;
                cursorIndex = Math.Max(cursorIndex - 1, 0);
                return false;
            case TextEditOp.SelectRight:
                if (justSelected && cursorIndex < selectIndex)
                    Swap();
                justSelected = false;
                cursorIndex = Math.Min(cursorIndex + 1, length);
                return false;
            case TextEditOp.SelectUp:
                UpdateCursorPixelPositions();
                cursorPixelPos.y -= 1;
                cursorIndex = IndexAt(cursorPixelPos);
                return false;
            case TextEditOp.SelectDown:
                UpdateCursorPixelPositions();
                cursorPixelPos.y += style.lineHeight + 5;
                cursorIndex = IndexAt(cursorPixelPos);
                return false;
            case TextEditOp.SelectTextStart:
                cursorIndex = 0;
                return false;
            case TextEditOp.SelectTextEnd:
                cursorIndex = length;
                return false;
            case TextEditOp.ExpandSelectGraphicalLineStart:
                ClearAlt();
                if (cursorIndex < selectIndex)
                {
                    cursorIndex = DisplayedLineStart(cursorIndex);
                }
                else
                {
                    int old = cursorIndex;
                    cursorIndex = DisplayedLineStart(selectIndex);
                    selectIndex = old;
                }
                return false;
            case TextEditOp.ExpandSelectGraphicalLineEnd:
                ClearAlt();
                if (selectIndex < cursorIndex)
                {
                    cursorIndex = DisplayedLineEnd(cursorIndex);
                }
                else
                {
                    int old = cursorIndex;
                    cursorIndex = DisplayedLineEnd(selectIndex);
                    selectIndex = old;
                }
                return false;
            case TextEditOp.SelectGraphicalLineStart:
                ClearAlt();
                cursorIndex = DisplayedLineStart(cursorIndex);
                return false;
            case TextEditOp.SelectGraphicalLineEnd:
                ClearAlt();
                cursorIndex = DisplayedLineEnd(cursorIndex);
                return false;
            case TextEditOp.SelectWordLeft:
            {
                ClearAlt();
                int s = selectIndex;
                if (selectIndex < cursorIndex)
                {
                    selectIndex = cursorIndex;
                    RunOperation(TextEditOp.MoveWordLeft);
                    selectIndex = s;
                    cursorIndex = Math.Max(cursorIndex, selectIndex);
                }
                else
                {
                    selectIndex = cursorIndex;
                    RunOperation(TextEditOp.MoveWordLeft);
                    selectIndex = s;
                }
                return false;
            }
            case TextEditOp.SelectWordRight:
            {
                ClearAlt();
                int s = selectIndex;
                if (cursorIndex < selectIndex)
                {
                    selectIndex = cursorIndex;
                    RunOperation(TextEditOp.MoveWordRight);
                    selectIndex = s;
                    cursorIndex = Math.Min(cursorIndex, selectIndex);
                }
                else
                {
                    selectIndex = cursorIndex;
                    RunOperation(TextEditOp.MoveWordRight);
                    selectIndex = s;
                }
                return false;
            }
            case TextEditOp.SelectToEndOfPreviousWord:
                ClearAlt();
                cursorIndex = PrevClassifiedStop(cursorIndex);
                return false;
            case TextEditOp.SelectToStartOfNextWord:
                ClearAlt();
                cursorIndex = NextClassifiedStop(cursorIndex);
                return false;
            case TextEditOp.SelectParagraphBackward:
            {
                ClearAlt();
                bool after = cursorIndex > selectIndex;
                if (cursorIndex < 2)
                {
                    cursorIndex = 0;
                }
                else
                {
                    cursorIndex = ParagraphStart(cursorIndex);
                    if (after && cursorIndex < selectIndex)
                        cursorIndex = selectIndex;
                }
                return false;
            }
            case TextEditOp.SelectParagraphForward:
            {
                ClearAlt();
                bool before = cursorIndex < selectIndex;
                if (cursorIndex < length)
                {
                    cursorIndex = NextLineFeedOrEnd(cursorIndex + 1);
                    if (before && cursorIndex > selectIndex)
                        cursorIndex = selectIndex;
                }
                return false;
            }
            case TextEditOp.Delete:
                if (HasSelection)
                    return DeleteSelected();
                if (cursorIndex < length)
                {
                    text = text.Remove(cursorIndex, 1);
                    return true;
                }
                return false;
            case TextEditOp.Backspace:
                if (HasSelection)
                    return DeleteSelected();
                if (cursorIndex >= 1)
                {
                    text = text.Remove(cursorIndex - 1, 1);
                    cursorIndex = selectIndex = cursorIndex - 1;
                    ClearAlt();
                    return true;
                }
                return false;
            case TextEditOp.DeleteWordBack:
            {
                if (HasSelection)
                    return DeleteSelected();
                int p = PrevClassifiedStop(cursorIndex);
                if (p == cursorIndex)
                    return false;
                text = text.Remove(p, cursorIndex - p);
                cursorIndex = selectIndex = p;
                return true;
            }
            case TextEditOp.DeleteWordForward:
            {
                if (HasSelection)
                    return DeleteSelected();
                int p = NextClassifiedStop(cursorIndex);
                if (cursorIndex < length)
                {
                    text = text.Remove(cursorIndex, p - cursorIndex);
                    return true;
                }
                return false;
            }
            case TextEditOp.DeleteLineBack:
            {
                if (HasSelection)
                    return DeleteSelected();
                int p = cursorIndex > 0 ? text.LastIndexOf('\n', cursorIndex - 1) + 1 : 0;
                if (p == cursorIndex)
                    return false;
                text = text.Remove(p, cursorIndex - p);
                cursorIndex = selectIndex = p;
                return true;
            }
            case TextEditOp.Cut:
                return Cut();
            case TextEditOp.Copy:
                Copy();
                return false;
            case TextEditOp.Paste:
                return Paste();
            case TextEditOp.SelectAll:
                cursorIndex = 0;
                selectIndex = length;
                ClearAlt();
                return false;
            case TextEditOp.SelectNone:
                selectIndex = cursorIndex;
                ClearAlt();
                return false;
            default:
                Debug.Log("Unimplemented: " + operation);
                return false;
            }
        }

        void Swap()
        {
            int t = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = t;
        }

        // Keys

        public bool ProcessKeyEvent(Event e)
        {
            BuildKeyTable();
            EventModifiers saved = e.modifiers;
            e.modifiers = saved & ~EventModifiers.CapsLock;
            try
            {
                object operation = s_KeyTable[e];
                if (operation == null)
                    return false;
                RunOperation((TextEditOp)operation);
                return true;
            }
            finally
            {
                e.modifiers = saved;
            }
        }

        static void Bind(string key, TextEditOp operation)
        {
            s_KeyTable[Event.CreateKeyboardEvent(key)] = operation;
        }

        static void BuildKeyTable()
        {
            if (s_KeyTable != null)
                return;
            s_KeyTable = new Hashtable();
            Bind("left", TextEditOp.MoveLeft);
            Bind("right", TextEditOp.MoveRight);
            Bind("up", TextEditOp.MoveUp);
            Bind("down", TextEditOp.MoveDown);
            Bind("#left", TextEditOp.SelectLeft);
            Bind("#right", TextEditOp.SelectRight);
            Bind("#up", TextEditOp.SelectUp);
            Bind("#down", TextEditOp.SelectDown);
            Bind("delete", TextEditOp.Delete);
            Bind("backspace", TextEditOp.Backspace);
            Bind("#backspace", TextEditOp.Backspace);
            int platform = (int)Application.platform;
            if (platform == 2 || platform == 5 || platform == 7)
            {
                Bind("home", TextEditOp.MoveGraphicalLineStart);
                Bind("end", TextEditOp.MoveGraphicalLineEnd);
                Bind("%left", TextEditOp.MoveWordLeft);
                Bind("%right", TextEditOp.MoveWordRight);
                Bind("%up", TextEditOp.MoveParagraphBackward);
                Bind("%down", TextEditOp.MoveParagraphForward);
                Bind("^left", TextEditOp.MoveToEndOfPreviousWord);
                Bind("^right", TextEditOp.MoveToStartOfNextWord);
                Bind("^up", TextEditOp.MoveParagraphBackward);
                Bind("^down", TextEditOp.MoveParagraphForward);
                Bind("#^left", TextEditOp.SelectToEndOfPreviousWord);
                Bind("#^right", TextEditOp.SelectToStartOfNextWord);
                Bind("#^up", TextEditOp.SelectParagraphBackward);
                Bind("#^down", TextEditOp.SelectParagraphForward);
                Bind("#home", TextEditOp.SelectGraphicalLineStart);
                Bind("#end", TextEditOp.SelectGraphicalLineEnd);
                Bind("^delete", TextEditOp.DeleteWordForward);
                Bind("^backspace", TextEditOp.DeleteWordBack);
                Bind("%backspace", TextEditOp.DeleteLineBack);
                Bind("^a", TextEditOp.SelectAll);
                Bind("^x", TextEditOp.Cut);
                Bind("^c", TextEditOp.Copy);
                Bind("^v", TextEditOp.Paste);
                Bind("#delete", TextEditOp.Cut);
                Bind("^insert", TextEditOp.Copy);
                Bind("#insert", TextEditOp.Paste);
                return;
            }
            Bind("^left", TextEditOp.MoveGraphicalLineStart);
            Bind("^right", TextEditOp.MoveGraphicalLineEnd);
            Bind("&left", TextEditOp.MoveWordLeft);
            Bind("&right", TextEditOp.MoveWordRight);
            Bind("&up", TextEditOp.MoveParagraphBackward);
            Bind("&down", TextEditOp.MoveParagraphForward);
            Bind("%left", TextEditOp.MoveGraphicalLineStart);
            Bind("%right", TextEditOp.MoveGraphicalLineEnd);
            Bind("%up", TextEditOp.MoveTextStart);
            Bind("%down", TextEditOp.MoveTextEnd);
            Bind("#home", TextEditOp.SelectTextStart);
            Bind("#end", TextEditOp.SelectTextEnd);
            Bind("#^left", TextEditOp.ExpandSelectGraphicalLineStart);
            Bind("#^right", TextEditOp.ExpandSelectGraphicalLineEnd);
            Bind("#^up", TextEditOp.SelectParagraphBackward);
            Bind("#^down", TextEditOp.SelectParagraphForward);
            Bind("#&left", TextEditOp.SelectWordLeft);
            Bind("#&right", TextEditOp.SelectWordRight);
            Bind("#&up", TextEditOp.SelectParagraphBackward);
            Bind("#&down", TextEditOp.SelectParagraphForward);
            Bind("#%left", TextEditOp.ExpandSelectGraphicalLineStart);
            Bind("#%right", TextEditOp.ExpandSelectGraphicalLineEnd);
            Bind("#%up", TextEditOp.SelectTextStart);
            Bind("#%down", TextEditOp.SelectTextEnd);
            Bind("%a", TextEditOp.SelectAll);
            Bind("%x", TextEditOp.Cut);
            Bind("%c", TextEditOp.Copy);
            Bind("%v", TextEditOp.Paste);
            Bind("^d", TextEditOp.Delete);
            Bind("^h", TextEditOp.Backspace);
            Bind("^b", TextEditOp.MoveLeft);
            Bind("^f", TextEditOp.MoveRight);
            Bind("^a", TextEditOp.MoveLineStart);
            Bind("^e", TextEditOp.MoveLineEnd);
            Bind("&delete", TextEditOp.DeleteWordForward);
            Bind("&backspace", TextEditOp.DeleteWordBack);
            Bind("%backspace", TextEditOp.DeleteLineBack);
        }

        // Pointer placement and drag selection

        int FindClassEnd(int p, int direction)
        {
            string t = text;
            if (p < 0 || p >= t.Length)
                return p;
            int k = ClassOf(t[p]);
            while (true)
            {
                p += direction;
                if (p < 0)
                    return 0;
                if (p >= t.Length)
                    return t.Length;
                if (ClassOf(t[p]) != k)
                    return direction == 1 ? p : p + 1;
            }
        }

        public void MoveCursorToPoint(Vector2 point)
        {
            selectIndex = IndexAt(point + scrollOffset);
            if (!Event.current.hasModifier1)
                cursorIndex = selectIndex;
            SyncFocusAndClamp();
        }

        public void MoveAltCursorToPoint(Vector2 point)
        {
            altCursorIndex = IndexAt(point + scrollOffset);
            SyncFocusAndClamp();
        }

        public bool IsOverSelection(Vector2 point)
        {
            int i = IndexAt(point + scrollOffset);
            return Math.Min(cursorIndex, selectIndex) < i && i < Math.Max(cursorIndex, selectIndex);
        }

        public void SetDragByUnits(bool on)
        {
            dragByUnits = on;
            dragStartIndex = cursorIndex;
        }

        public void SetDragSnap(DragSnapping value)
        {
            dragSnap = value;
        }

        public void SelectToPoint(Vector2 point)
        {
            ClampIndices();
            int i = IndexAt(point + scrollOffset);
            if (!dragByUnits)
            {
                cursorIndex = i;
                return;
            }
            int n = length;
            int start = Math.Max(0, Math.Min(dragStartIndex, n));
            if (dragSnap == DragSnapping.Words)
            {
                // An empty text has no word to snap to: both ends stay at 0.
                if (n == 0)
                {
                    cursorIndex = selectIndex = 0;
                    return;
                }
                if (i < start)
                {
                    cursorIndex = FindClassEnd(i, -1);
                    selectIndex = FindClassEnd(start, 1);
                }
                else
                {
                    if (i >= n)
                        i = n - 1;
                    cursorIndex = FindClassEnd(i, 1);
                    selectIndex = FindClassEnd(start - 1, -1);
                }
                cursorIndex = Math.Max(0, cursorIndex);
                selectIndex = Math.Max(0, selectIndex);
                return;
            }
            if (i < start)
            {
                cursorIndex = ParagraphStart(i);
                // The far end is the end of the paragraph holding the drag
                // start: after its line feed, or the text end.
                int lf = start < n ? text.IndexOf('\n', start) : -1;
                selectIndex = lf == -1 ? n : lf + 1;
            }
            else
            {
                int lf = i < n ? text.IndexOf('\n', Math.Min(i + 1, n)) : -1;
                cursorIndex = i < n && lf != -1 ? lf + 1 : n;
                selectIndex = ParagraphStart(start);
            }
        }

        public void SelectCurrentWord()
        {
            ClearAlt();
            selectIndex = cursorIndex;
            int n = length;
            if (n == 0)
                return;
            if (cursorIndex >= n)
                cursorIndex = n - 1;
            if (selectIndex >= n)
                selectIndex--;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = FindClassEnd(cursorIndex, -1);
                selectIndex = FindClassEnd(selectIndex, 1);
            }
            else
            {
                cursorIndex = FindClassEnd(cursorIndex, 1);
                selectIndex = FindClassEnd(selectIndex, -1);
            }
            justSelected = true;
        }

        public void SelectCurrentParagraph()
        {
            ClearAlt();
            ClampIndices();
            int n = length;
            if (cursorIndex < n)
            {
                int lf = text.IndexOf('\n', cursorIndex);
                cursorIndex = lf == -1 ? n : lf + 1;
            }
            if (selectIndex != 0)
                selectIndex = text.LastIndexOf('\n', selectIndex - 1) + 1;
        }

        // Drawing

        public void DrawEditedText(string shownText)
        {
            ClampIndices();
            string saved = content.text;
            string composition = Input.compositionString;
            shownText = shownText ?? "";
            int cursor = Math.Min(cursorIndex, shownText.Length);
            int select = Math.Min(selectIndex, shownText.Length);
            if (composition.Length == 0)
                content.text = shownText;
            else
                content.text = shownText.Substring(0, cursor) + composition + shownText.Substring(select);
            Rect local = new Rect(0, 0, position.width, position.height);
            cursorPixelPos = style.GetCursorPixelPosition(local, content, cursor);
            float lineHeight = style.lineHeight;
            Input.compositionCursorPos = cursorPixelPos + new Vector2(position.x, position.y + lineHeight);
            RectOffset pad = style.padding;
            Rect inner = pad.Remove(position);
            float contentWidth = style.CalcSize(content).x;
            float contentHeight = style.CalcHeight(content, position.width);
            if (contentWidth < position.width)
            {
                scrollOffset.x = 0;
            }
            else
            {
                if (scrollOffset.x + inner.width < cursorPixelPos.x + 1)
                    scrollOffset.x = cursorPixelPos.x - inner.width;
                if (cursorPixelPos.x < scrollOffset.x + pad.left)
                    scrollOffset.x = cursorPixelPos.x - pad.left;
            }
            if (contentHeight < inner.height)
            {
                scrollOffset.y = 0;
            }
            else
            {
                if (scrollOffset.y + inner.height + pad.top < cursorPixelPos.y + lineHeight)
                    scrollOffset.y = cursorPixelPos.y - inner.height - pad.top + lineHeight;
                if (cursorPixelPos.y < scrollOffset.y + pad.top)
                    scrollOffset.y = cursorPixelPos.y - pad.top;
            }
            if (scrollOffset.y > 0 && contentHeight - scrollOffset.y < inner.height)
                scrollOffset.y = contentHeight - inner.height - pad.top - pad.bottom;
            scrollOffset.y = Math.Max(scrollOffset.y, 0);
            Vector2 savedOffset = style.contentOffset;
            style.contentOffset = savedOffset - scrollOffset;
            style.clipOffset = scrollOffset;
            try
            {
                if (composition.Length == 0)
                    style.DrawWithTextSelection(position, content, controlID, cursor, select);
                else
                    style.DrawWithTextSelection(position, content, controlID, cursor, cursor + composition.Length,
                                                true);
                if (altCursorIndex != -1)
                    style.DrawCursor(position, content, controlID, altCursorIndex);
            }
            finally
            {
                style.contentOffset = savedOffset;
                style.clipOffset = Vector2.zero;
                content.text = saved;
            }
        }
    }
}
