using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// What a slider keeps between the events of one drag.
    internal sealed class SliderDragState
    {
        public float dragStartPosition;
        public float dragStartValue;
        public bool isDragging;

        public SliderDragState()
        {
        }
    }

    /// The input and drawing of one slider or scrollbar track for one event.
    internal struct SliderHandler
    {
        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle sliderStyle;
        readonly GUIStyle thumbStyle;
        readonly bool horizontal;
        readonly int controlId;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end,
                             GUIStyle sliderStyle, GUIStyle thumbStyle, bool horizontal, int controlId)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.sliderStyle = sliderStyle;
            this.thumbStyle = thumbStyle;
            this.horizontal = horizontal;
            this.controlId = controlId;
        }

        public float HandleEvent()
        {
            if (sliderStyle == null || thumbStyle == null)
                return currentValue;
            switch (CurrentEvent().GetTypeForControl(controlId))
            {
            case EventType.MouseDown:
                return OnMouseDown();
            case EventType.MouseDrag:
                return OnMouseDrag();
            case EventType.MouseUp:
                return OnMouseUp();
            case EventType.Repaint:
                return OnRepaint();
            default:
                return currentValue;
            }
        }

        float OnMouseDown()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            GUI.troughRepeatSide = 0;
            GUIUtility.hotControl = controlId;
            CurrentEvent().Use();
            if (ThumbSelectionRect().Contains(CurrentEvent().mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.repeatStepDeadline = RepeatClock.currentTime.AddMilliseconds(250);
                GUI.troughRepeatSide = CurrentScrollTroughSide();
                return PageMovementValue();
            }
            float value = ValueForCurrentMousePosition();
            StartDraggingWithValue(value);
            return Clamp(value);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != controlId)
                return currentValue;
            SliderDragState state = SliderState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            float delta = MousePosition() - state.dragStartPosition;
            return Clamp(state.dragStartValue + delta / ValuesPerPixel());
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == controlId)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            sliderStyle.Draw(position, GUIContent.emptyContent, controlId);
            thumbStyle.Draw(ThumbRect(), GUIContent.emptyContent, controlId);
            if (GUIUtility.hotControl != controlId || !position.Contains(CurrentEvent().mousePosition) ||
                IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(CurrentEvent().mousePosition))
            {
                if (GUI.troughRepeatSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = RepeatClock.currentTime;
            if (now < GUI.repeatStepDeadline)
                return currentValue;
            if (CurrentScrollTroughSide() != GUI.troughRepeatSide)
                return currentValue;
            GUI.repeatStepDeadline = now.AddMilliseconds(30);
            if (SupportsPageMovements())
            {
                SliderState().isDragging = false;
                GUI.changed = true;
                return PageMovementValue();
            }
            return ClampedCurrentValue();
        }

        int CurrentScrollTroughSide()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            Rect thumb = ThumbRect();
            float along = horizontal ? mouse.x : mouse.y;
            float thumbStart = horizontal ? thumb.x : thumb.y;
            return along > thumbStart ? 1 : -1;
        }

        bool IsEmptySlider()
        {
            return start == end;
        }

        bool SupportsPageMovements()
        {
            return size != 0 && GUI.usePageScrollbars;
        }

        float PageMovementValue()
        {
            int direction = end >= start ? 1 : -1;
            float value;
            if (MousePosition() > ThumbFarEdge())
                value = currentValue + size * direction * 0.9f;
            else
                value = currentValue - size * direction * 0.9f;
            return Clamp(value);
        }

        float ThumbFarEdge()
        {
            Rect thumb = ThumbRect();
            return horizontal ? thumb.x + thumb.width - position.x : thumb.y + thumb.height - position.y;
        }

        float ValueForCurrentMousePosition()
        {
            Rect thumb = ThumbRect();
            float length = horizontal ? thumb.width : thumb.height;
            return (MousePosition() - length * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
        }

        float Clamp(float value)
        {
            return Mathf.Clamp(value, MinValue(), MaxValue());
        }

        Rect ThumbSelectionRect()
        {
            Rect r = ThumbRect();
            const float minimum = 12;
            if (r.width < minimum)
            {
                r.x -= (minimum - r.width) / 2;
                r.width = minimum;
            }
            if (r.height < minimum)
            {
                r.y -= (minimum - r.height) / 2;
                r.height = minimum;
            }
            return r;
        }

        void StartDraggingWithValue(float dragStartValue)
        {
            SliderDragState state = SliderState();
            state.dragStartPosition = MousePosition();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        SliderDragState SliderState()
        {
            return (SliderDragState)GUIUtility.GetControlStateObject(typeof(SliderDragState), controlId);
        }

        internal Rect ThumbRect()
        {
            return horizontal ? HorizontalThumbRect() : VerticalThumbRect();
        }

        Rect VerticalThumbRect()
        {
            float p = ValuesPerPixel();
            RectOffset pad = sliderStyle.padding;
            float v = ClampedCurrentValue();
            if (start < end)
                return new Rect(position.x + pad.left, (v - start) * p + position.y + pad.top,
                                position.width - pad.horizontal, size * p + ThumbSize());
            return new Rect(position.x + pad.left, (v + size - start) * p + position.y + pad.top,
                            position.width - pad.horizontal, size * -p + ThumbSize());
        }

        Rect HorizontalThumbRect()
        {
            float p = ValuesPerPixel();
            RectOffset pad = sliderStyle.padding;
            float v = ClampedCurrentValue();
            if (start < end)
                return new Rect((v - start) * p + position.x + pad.left, position.y + pad.top,
                                size * p + ThumbSize(), position.height - pad.vertical);
            return new Rect((v + size - start) * p + position.x + pad.left, position.y + pad.top,
                            size * -p + ThumbSize(), position.height - pad.vertical);
        }

        float ClampedCurrentValue()
        {
            return Clamp(currentValue);
        }

        float MousePosition()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            return horizontal ? mouse.x - position.x : mouse.y - position.y;
        }

        float ValuesPerPixel()
        {
            RectOffset pad = sliderStyle.padding;
            if (horizontal)
                return (position.width - pad.horizontal - ThumbSize()) / (end - start);
            return (position.height - pad.vertical - ThumbSize()) / (end - start);
        }

        float ThumbSize()
        {
            if (horizontal)
                return thumbStyle.fixedWidth != 0 ? thumbStyle.fixedWidth : thumbStyle.padding.horizontal;
            return thumbStyle.fixedHeight != 0 ? thumbStyle.fixedHeight : thumbStyle.padding.vertical;
        }

        float MaxValue()
        {
            return Math.Max(start, end) - size;
        }

        float MinValue()
        {
            return Math.Min(start, end);
        }

        static Event CurrentEvent()
        {
            return Event.current;
        }
    }

    // Sliders and scrollbars.
    public partial class GUI
    {
        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, currentSkin.horizontalSlider,
                                    currentSkin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                             GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHint, FocusType.Native, position);
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, currentSkin.verticalSlider,
                                  currentSkin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue,
                                           GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(s_SliderHint, FocusType.Native, position);
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float Slider(Rect position, float value, float size, float start, float end,
                                   GUIStyle slider, GUIStyle thumb, bool horizontal, int id)
        {
            GUIUtility.RequireGUICallback();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).HandleEvent();
        }

        // The skin names a scrollbar's parts by its own name and these.
        internal const string kThumbSuffix = "thumb";
        internal const string kLeftButtonSuffix = "leftbutton";
        internal const string kRightButtonSuffix = "rightbutton";
        internal const string kUpButtonSuffix = "upbutton";
        internal const string kDownButtonSuffix = "downbutton";

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue)
        {
            GUISkin s = currentSkin;
            return Scrollbar(position, value, size, leftValue, rightValue, s.horizontalScrollbar,
                             s.horizontalScrollbarThumb, s.horizontalScrollbarLeftButton,
                             s.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue, GUIStyle style)
        {
            GUISkin s = currentSkin;
            string name = style.name;
            return Scrollbar(position, value, size, leftValue, rightValue, style,
                             s.GetStyleByName(name + kThumbSuffix), s.GetStyleByName(name + kLeftButtonSuffix),
                             s.GetStyleByName(name + kRightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue)
        {
            GUISkin s = currentSkin;
            return Scrollbar(position, value, size, topValue, bottomValue, s.verticalScrollbar,
                             s.verticalScrollbarThumb, s.verticalScrollbarUpButton, s.verticalScrollbarDownButton,
                             false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue, GUIStyle style)
        {
            GUISkin s = currentSkin;
            string name = style.name;
            return Scrollbar(position, value, size, topValue, bottomValue, style,
                             s.GetStyleByName(name + kThumbSuffix), s.GetStyleByName(name + kUpButtonSuffix),
                             s.GetStyleByName(name + kDownButtonSuffix), false);
        }

        internal static float Scrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                        GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton,
                                        bool horizontal)
        {
            GUIUtility.RequireGUICallback();
            int id = GUIUtility.GetControlID(s_SliderHint, FocusType.Passive, position);
            Rect inner, first, second;
            if (horizontal)
            {
                inner = new Rect(position.x + leftButton.fixedWidth, position.y,
                                 position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                first = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                second = new Rect(position.x + position.width - rightButton.fixedWidth, position.y,
                                  rightButton.fixedWidth, position.height);
            }
            else
            {
                inner = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                 position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                first = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                second = new Rect(position.x, position.y + position.height - rightButton.fixedHeight,
                                  position.width, rightButton.fixedHeight);
            }
            value = Slider(inner, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float direction = rightValue <= leftValue ? -1 : 1;
            if (ScrollbarButton(id, first, leftButton))
                value -= s_ScrollbarStepPixels * direction;
            if (ScrollbarButton(id, second, rightButton))
                value += s_ScrollbarStepPixels * direction;
            if (wasMouseUp && Event.current.type == EventType.Used)
                s_HeldScrollbarId = 0;
            if (rightValue <= leftValue)
                return Mathf.Clamp(value, rightValue, leftValue - size);
            return Mathf.Clamp(value, leftValue, rightValue - size);
        }

        internal static bool ScrollbarButton(int scrollbarId, Rect rect, GUIStyle style)
        {
            bool step = false;
            if (DoRepeatButton(rect, GUIContent.emptyContent, style, FocusType.Passive))
            {
                DateTime now = RepeatClock.currentTime;
                if (s_HeldScrollbarId != scrollbarId)
                {
                    step = true;
                    s_RepeatStepDeadline = now.AddMilliseconds(250);
                }
                else if (now >= s_RepeatStepDeadline)
                {
                    step = true;
                    s_RepeatStepDeadline = now.AddMilliseconds(30);
                }
                s_HeldScrollbarId = scrollbarId;
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return step;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
    }
}
