// A script written to the scripting API's names and signatures, as a game
// script would use them. It is only compiled (against TavroEngine.dll
// alone): a member renamed, dropped or given another signature breaks the
// compile and so the test. Method groups are bound to delegates of the exact
// signature; properties are read into, and written from, typed locals.
using System;
using System.Collections;
using TavroEngine;
using TavroEngine.SocialPlatforms;
using Object = TavroEngine.Object;

namespace ScriptApiNames
{
    public class ObjectNames
    {
        public static void Use(Object o, Object other, Type type)
        {
            bool alive = o;
            bool same = o == other;
            bool differ = o != other;
            bool equal = o.Equals((object)other);
            int hash = o.GetHashCode();
            int id = o.FetchInstanceID();
            string text = o.ToString();
            string name = o.name;
            o.name = name;
            HideFlags flags = o.hideFlags;
            o.hideFlags = flags;
            Action<Object> keep = Object.DontDestroyOnLoad;
            Func<Object, Object> clone = Object.CloneChecked;
            Func<Object, Vector3, Quaternion, Object> placed = Object.CloneChecked;
            Action<Object, float> destroyLater = Object.Destroy;
            Action<Object> destroy = Object.Destroy;
            Action<Object, float> destroyObjectLater = Object.DestroyObject;
            Action<Object> destroyObject = Object.DestroyObject;
            Action<Object, bool> destroyNow = Object.DestroyImmediate;
            Action<Object> destroyNowPlain = Object.DestroyImmediate;
            Func<Type, Object[]> find = Object.FindObjectsOfType;
            Func<Type, Object[]> findScene = Object.FindSceneObjectsOfType;
            Func<Type, Object[]> findAssets = Object.FindObjectsOfTypeIncludingAssets;
            Func<Type, Object> findFirst = Object.FindFirstObjectOfType;
            Func<Type, Object[]> listAll = Object.ListAllObjectsOfType;
        }
    }

    public class ComponentNames : MonoBehaviour
    {
        public void Use(Component c, GameObject go, AnimationClip clip, Type type)
        {
            new Component();
            new GameObject();
            new GameObject("named");
            new GameObject("with parts", typeof(Rigidbody), typeof(BoxCollider));
            Func<PrimitiveType, GameObject> primitive = GameObject.CreatePrimitive;

            Transform transform = c.transform;
            transform = go.transform;
            Rigidbody body = c.rigidbody;
            body = go.rigidbody;
            Camera camera = c.camera;
            camera = go.camera;
            Light light = c.light;
            light = go.light;
            Animation animation = c.animation;
            animation = go.animation;
            ConstantForce force = c.constantForce;
            force = go.constantForce;
            Renderer renderer = c.renderer;
            renderer = go.renderer;
            AudioSource audio = c.audio;
            audio = go.audio;
            GUIText guiText = c.guiText;
            guiText = go.guiText;
            NetworkView view = c.networkView;
            view = go.networkView;
            GUIElement element = c.guiElement;
            element = go.guiElement;
            GUITexture guiTexture = c.guiTexture;
            guiTexture = go.guiTexture;
            Collider collider = c.collider;
            collider = go.collider;
            HingeJoint hinge = c.hingeJoint;
            hinge = go.hingeJoint;
            ParticleEmitter emitter = c.particleEmitter;
            emitter = go.particleEmitter;
            ParticleSystem particles = c.particleSystem;
            particles = go.particleSystem;

            GameObject owner = c.gameObject;
            owner = go.gameObject;
            Func<Type, Component> byType = c.GetComponent;
            byType = go.GetComponent;
            Func<string, Component> byName = c.GetComponent;
            byName = go.GetComponent;
            Rigidbody generic = c.GetComponent<Rigidbody>();
            generic = go.GetComponent<Rigidbody>();
            Func<Type, Component> inTree = c.FindComponentInTree;
            inTree = go.FindComponentInTree;
            generic = c.FindComponentInTree<Rigidbody>();
            generic = go.FindComponentInTree<Rigidbody>();
            Func<Type, Component[]> all = c.GetComponents;
            all = go.GetComponents;
            Rigidbody[] typed = c.GetComponents<Rigidbody>();
            typed = go.GetComponents<Rigidbody>();
            Func<Type, Component[]> tree = c.GetComponentsInTree;
            tree = go.GetComponentsInTree;
            Func<Type, bool, Component[]> treeInactive = c.GetComponentsInTree;
            treeInactive = go.GetComponentsInTree;
            typed = c.GetComponentsInTree<Rigidbody>();
            typed = go.GetComponentsInTree<Rigidbody>();
            typed = c.GetComponentsInTree<Rigidbody>(true);
            typed = go.GetComponentsInTree<Rigidbody>(true);

            bool active = c.active;
            c.active = active;
            active = go.active;
            go.active = active;
            Action<bool> setActive = go.SetActive;
            bool self = go.activeSelf;
            bool inHierarchy = go.activeInHierarchy;
            Action<bool> recursively = go.SetActiveRecursively;
            bool isStatic = go.isStatic;
            go.isStatic = isStatic;
            bool batchable = go.isStaticBatchable;
            int layer = go.layer;
            go.layer = layer;
            string tag = c.tag;
            c.tag = tag;
            tag = go.tag;
            go.tag = tag;
            Func<string, bool> compare = c.CompareTag;
            compare = go.CompareTag;
            Func<string, GameObject> withTag = GameObject.FindGameObjectWithTag;
            withTag = GameObject.FindFirstWithTag;
            Func<string, GameObject[]> allWithTag = GameObject.FindGameObjectsWithTag;
            Func<string, GameObject> findPath = GameObject.Find;

            Action<string, object, SendMessageOptions> full = c.SendMessage;
            Action<string, object> withValue = c.SendMessage;
            Action<string> plain = c.SendMessage;
            Action<string, SendMessageOptions> withOptions = c.SendMessage;
            full = c.SendMessageUpwards;
            withValue = c.SendMessageUpwards;
            plain = c.SendMessageUpwards;
            withOptions = c.SendMessageUpwards;
            full = c.BroadcastMessage;
            withValue = c.BroadcastMessage;
            plain = c.BroadcastMessage;
            withOptions = c.BroadcastMessage;
            full = go.SendMessage;
            withValue = go.SendMessage;
            plain = go.SendMessage;
            withOptions = go.SendMessage;
            full = go.SendMessageUpwards;
            withValue = go.SendMessageUpwards;
            plain = go.SendMessageUpwards;
            withOptions = go.SendMessageUpwards;
            full = go.BroadcastMessage;
            withValue = go.BroadcastMessage;
            plain = go.BroadcastMessage;
            withOptions = go.BroadcastMessage;

            Func<string, Component> addByName = go.AddComponent;
            Func<Type, Component> addByType = go.AddComponent;
            generic = go.AddComponent<Rigidbody>();
            Action<AnimationClip, float> sample = go.SampleAnimation;
            Action<AnimationClip> play = go.PlayAnimation;
            Action stop = go.StopAnimation;
        }
    }

    public class InputNames
    {
        public static void Use()
        {
            Func<KeyCode, bool> key = Input.GetKey;
            key = Input.GetKeyDown;
            key = Input.GetKeyUp;
            Func<string, bool> named = Input.GetKey;
            named = Input.GetKeyDown;
            named = Input.GetKeyUp;
            Func<string, float> axis = Input.GetAxis;
            axis = Input.GetAxisRaw;
            Func<string, bool> button = Input.GetButton;
            button = Input.GetButtonDown;
            button = Input.GetButtonUp;
            Func<int, bool> mouse = Input.GetMouseButton;
            mouse = Input.GetMouseButtonDown;
            mouse = Input.GetMouseButtonUp;
            Vector3 mousePosition = Input.mousePosition;
            bool any = Input.anyKey;
            any = Input.anyKeyDown;
            string typed = Input.inputString;
            Action reset = Input.ResetInputAxes;
            Func<string[]> joysticks = Input.GetJoystickNames;
            int touchCount = Input.touchCount;
            Func<int, Touch> touch = Input.GetTouch;
            Touch[] touches = Input.touches;
            bool multiTouch = Input.multiTouchEnabled;
            Input.multiTouchEnabled = multiTouch;
            Vector3 acceleration = Input.acceleration;
            int sampleCount = Input.accelerationEventCount;
            Func<int, AccelerationEvent> sample = Input.GetAccelerationEvent;
            AccelerationEvent[] samples = Input.accelerationEvents;
            bool compensate = Input.compensateSensors;
            Input.compensateSensors = compensate;
            bool gyroAvailable = Input.isGyroAvailable;
            Gyroscope gyro = Input.gyroscope;
            LocationService location = Input.locationService;
            Compass compass = Input.compass;
            int deviceOrientation = (int)Input.deviceOrientation;
            bool eat = Input.eatKeyPressOnTextFieldFocus;
            Input.eatKeyPressOnTextFieldFocus = eat;
            IMECompositionMode mode = Input.imeCompositionMode;
            Input.imeCompositionMode = mode;
            string composition = Input.compositionString;
            Vector2 cursor = Input.compositionCursorPos;
            Input.compositionCursorPos = cursor;
            bool selected = Input.imeIsSelected;
        }
    }

    public class OlderInputNames
    {
        public static void Use()
        {
            int touchCount = iPhoneInput.touchCount;
            Func<int, iPhoneTouch> touch = iPhoneInput.GetTouch;
            iPhoneTouch[] touches = iPhoneInput.touches;
            bool multiTouch = iPhoneInput.multiTouchEnabled;
            iPhoneInput.multiTouchEnabled = multiTouch;
            int sampleCount = iPhoneInput.accelerationEventCount;
            Func<int, iPhoneAccelerationEvent> sample = iPhoneInput.GetAccelerationEvent;
            iPhoneAccelerationEvent[] samples = iPhoneInput.accelerationEvents;
            Vector3 acceleration = iPhoneInput.acceleration;
            int orientation = (int)iPhoneInput.orientation;
            LocationInfo last = iPhoneInput.lastLocation;
        }
    }

    public class ScreenNames
    {
        public static void Use()
        {
            int width = Screen.width;
            int height = Screen.height;
            float dpi = Screen.dpi;
            Resolution current = Screen.currentResolution;
            current.width = current.width;
            current.height = current.height;
            current.refreshRate = current.refreshRate;
            Resolution[] modes = Screen.resolutions;
            Func<Resolution[]> forward = Screen.ForwardGetResolutions;
            Action<int, int, bool, int> request = Screen.SetResolution;
            Action<int, int, bool> requestDefault = Screen.SetResolution;
            bool full = Screen.fullScreen;
            Screen.fullScreen = full;
            ScreenOrientation orientation = Screen.orientation;
            Screen.orientation = orientation;
            bool rotate = Screen.autorotateToPortrait;
            Screen.autorotateToPortrait = rotate;
            rotate = Screen.autorotateToPortraitUpsideDown;
            Screen.autorotateToPortraitUpsideDown = rotate;
            rotate = Screen.autorotateToLandscapeLeft;
            Screen.autorotateToLandscapeLeft = rotate;
            rotate = Screen.autorotateToLandscapeRight;
            Screen.autorotateToLandscapeRight = rotate;
            int sleep = Screen.sleepTimeout;
            Screen.sleepTimeout = sleep;
            bool cursor = Screen.showCursor;
            Screen.showCursor = cursor;
            cursor = Screen.lockCursor;
            Screen.lockCursor = cursor;
        }
    }

    public class GUIUtilityNames
    {
        public static void Use(GUIContent content, Rect rect)
        {
            Func<int, FocusType, int> id = GUIUtility.GetControlID;
            Func<FocusType, int> focusOnly = GUIUtility.GetControlID;
            Func<GUIContent, FocusType, int> byContent = GUIUtility.GetControlID;
            Func<FocusType, Rect, int> withRect = GUIUtility.GetControlID;
            Func<int, FocusType, Rect, int> hintWithRect = GUIUtility.GetControlID;
            Func<GUIContent, FocusType, Rect, int> contentWithRect = GUIUtility.GetControlID;
            Func<int> permanent = GUIUtility.GetPermanentControlID;
            int hot = GUIUtility.hotControl;
            GUIUtility.hotControl = hot;
            int keyboard = GUIUtility.keyboardControl;
            GUIUtility.keyboardControl = keyboard;
            string copied = GUIUtility.systemCopyBuffer;
            GUIUtility.systemCopyBuffer = copied;
            Func<Vector2, Vector2> toScreen = GUIUtility.ConvertGUIPointToScreen;
            Func<Rect, Rect> rectToScreen = GUIUtility.ConvertGUIRectToScreen;
            Func<Vector2, Vector2> toGUI = GUIUtility.ConvertScreenPointToGUI;
            Action<float, Vector2> rotate = GUIUtility.RotateGUIAroundPivot;
            Action<Vector2, Vector2> scale = GUIUtility.ScaleGUIAroundPivot;
        }
    }

    public class GizmosNames
    {
        public static void Use()
        {
            Action<Vector3, Vector3> line = Gizmos.DrawLine;
            Action<Vector3, Vector3> ray = Gizmos.DrawRay;
            Action<Ray> wholeRay = Gizmos.DrawRay;
            Action<Vector3, float> sphere = Gizmos.DrawWireSphere;
            sphere = Gizmos.DrawSphere;
            Action<Vector3, Vector3> cube = Gizmos.DrawWireCube;
            cube = Gizmos.DrawCube;
            Action<Vector3, string, bool> icon = Gizmos.DrawIcon;
            Action<Vector3, string> scaledIcon = Gizmos.DrawIcon;
            Action<Rect, Texture, int, int, int, int, Material> bordered = Gizmos.DrawGUITexture;
            Action<Rect, Texture, int, int, int, int> borderedPlain = Gizmos.DrawGUITexture;
            Action<Rect, Texture, Material> withMaterial = Gizmos.DrawGUITexture;
            Action<Rect, Texture> texture = Gizmos.DrawGUITexture;
            Color color = Gizmos.color;
            Gizmos.color = color;
            Matrix4x4 matrix = Gizmos.matrix;
            Gizmos.matrix = matrix;
            Action<Vector3, float, float, float, float> frustum = Gizmos.DrawFrustum;
        }
    }

    public class DeviceNames
    {
        public static void Use()
        {
            iPhoneScreenOrientation orientation = iPhoneSettings.screenOrientation;
            iPhoneSettings.screenOrientation = orientation;
            bool vertical = iPhoneSettings.verticalOrientation;
            iPhoneSettings.verticalOrientation = vertical;
            bool darken = iPhoneSettings.screenCanDarken;
            iPhoneSettings.screenCanDarken = darken;
            string text = iPhoneSettings.uniqueIdentifier;
            text = iPhoneSettings.name;
            text = iPhoneSettings.model;
            text = iPhoneSettings.systemName;
            text = iPhoneSettings.systemVersion;
            int reachability = (int)iPhoneSettings.internetReachability;
            iPhoneGeneration generation = iPhoneSettings.generation;
            LocationServiceStatus status = iPhoneSettings.locationServiceStatus;
            bool allowed = iPhoneSettings.locationServiceEnabledByUser;
            Action<float, float> start = iPhoneSettings.StartLocationServiceUpdates;
            Action<float> startAccuracy = iPhoneSettings.StartLocationServiceUpdates;
            Action startDefault = iPhoneSettings.StartLocationServiceUpdates;
            Action stop = iPhoneSettings.StopLocationServiceUpdates;

            generation = iPhone.generation;
            Action<string> backup = iPhone.SetNoBackupFlag;
            backup = iPhone.ResetNoBackupFlag;
            Action vibrate = Handheld.Vibrate;
            vibrate = iPhoneUtils.Vibrate;
            new iPhoneUtils();
            bool use32 = Handheld.use32BitDisplayBuffer;
            Handheld.use32BitDisplayBuffer = use32;
            Func<int> style = Handheld.GetActivityIndicatorStyle;
            Action<iOSActivityIndicatorStyle> setStyle = Handheld.SetActivityIndicatorStyle;
            Action indicator = Handheld.StartActivityIndicator;
            indicator = Handheld.StopActivityIndicator;
        }
    }

    public class PhysicsResultNames
    {
        public static void Use(RaycastHit hit)
        {
            Vector3 point = hit.point;
            hit.point = point;
            Vector3 normal = hit.normal;
            hit.normal = normal;
            Vector3 barycentric = hit.barycentricCoordinate;
            hit.barycentricCoordinate = barycentric;
            float distance = hit.distance;
            hit.distance = distance;
            int triangle = hit.triangleIndex;
            Vector2 uv = hit.textureCoord;
            uv = hit.textureCoord2;
            uv = hit.lightmapCoord;
            Collider collider = hit.collider;
            Rigidbody body = hit.rigidbody;
            Transform transform = hit.transform;
        }

        public static void Use(WheelHit hit)
        {
            Collider collider = hit.collider;
            hit.collider = collider;
            Vector3 point = hit.point;
            hit.point = point;
            Vector3 normal = hit.normal;
            hit.normal = normal;
            Vector3 forward = hit.forwardDirection;
            hit.forwardDirection = forward;
            Vector3 sideways = hit.sidewaysDirection;
            hit.sidewaysDirection = sideways;
            float force = hit.force;
            hit.force = force;
            float slip = hit.forwardSlip;
            hit.forwardSlip = slip;
            slip = hit.sidewaysSlip;
            hit.sidewaysSlip = slip;
        }
    }

    public class KeyboardNames
    {
        public static void Use()
        {
            Func<string, TouchScreenKeyboardType, bool, bool, bool, bool, string, TouchScreenKeyboard> show =
                TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboardType, bool, bool, bool, bool, TouchScreenKeyboard> show6 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboardType, bool, bool, bool, TouchScreenKeyboard> show5 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboardType, bool, bool, TouchScreenKeyboard> show4 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboardType, bool, TouchScreenKeyboard> show3 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboardType, TouchScreenKeyboard> show2 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboard> show1 = TouchScreenKeyboard.Show;
            Func<string, TouchScreenKeyboard> open = TouchScreenKeyboard.Open;
            TouchScreenKeyboard keyboard =
                new TouchScreenKeyboard("", TouchScreenKeyboardType.Default, true, false, false, false, "");
            string text = keyboard.text;
            keyboard.text = text;
            bool state = keyboard.active;
            keyboard.active = state;
            state = keyboard.done;
            state = keyboard.wasCanceled;
            Action destroy = keyboard.Destroy;
            state = TouchScreenKeyboard.hideInput;
            TouchScreenKeyboard.hideInput = state;
            state = TouchScreenKeyboard.autorotateToPortrait;
            TouchScreenKeyboard.autorotateToPortrait = state;
            state = TouchScreenKeyboard.autorotateToPortraitUpsideDown;
            TouchScreenKeyboard.autorotateToPortraitUpsideDown = state;
            state = TouchScreenKeyboard.autorotateToLandscapeLeft;
            TouchScreenKeyboard.autorotateToLandscapeLeft = state;
            state = TouchScreenKeyboard.autorotateToLandscapeRight;
            TouchScreenKeyboard.autorotateToLandscapeRight = state;
            Rect area = TouchScreenKeyboard.area;
            state = TouchScreenKeyboard.visible;

            Func<string, iPhoneKeyboardType, bool, bool, bool, bool, string, iPhoneKeyboard> older = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboardType, bool, bool, bool, bool, iPhoneKeyboard> older6 = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboardType, bool, bool, bool, iPhoneKeyboard> older5 = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboardType, bool, bool, iPhoneKeyboard> older4 = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboardType, bool, iPhoneKeyboard> older3 = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboardType, iPhoneKeyboard> older2 = iPhoneKeyboard.Show;
            Func<string, iPhoneKeyboard> older1 = iPhoneKeyboard.Show;
            iPhoneKeyboard old = new iPhoneKeyboard("", iPhoneKeyboardType.Default, true, false, false, false, "");
            text = old.text;
            old.text = text;
            state = old.active;
            old.active = state;
            state = old.done;
            destroy = old.Destroy;
            state = iPhoneKeyboard.hideInput;
            iPhoneKeyboard.hideInput = state;
            state = iPhoneKeyboard.autorotateToPortrait;
            iPhoneKeyboard.autorotateToPortrait = state;
            state = iPhoneKeyboard.autorotateToPortraitUpsideDown;
            iPhoneKeyboard.autorotateToPortraitUpsideDown = state;
            state = iPhoneKeyboard.autorotateToLandscapeLeft;
            iPhoneKeyboard.autorotateToLandscapeLeft = state;
            state = iPhoneKeyboard.autorotateToLandscapeRight;
            iPhoneKeyboard.autorotateToLandscapeRight = state;
            area = iPhoneKeyboard.area;
            state = iPhoneKeyboard.visible;
        }
    }

    public class SocialNames
    {
        public static void Use(IScore a, IScore b)
        {
            var platform = SocialApi.Active;
            SocialApi.Active = platform;
            ActiveSocialPlatform.Instance = platform;
            ILocalUser user = SocialApi.localUser;
            Action<string[], Action<IUserProfile[]>> loadUsers = SocialApi.LoadUsers;
            Action<string, double, Action<bool>> progress = SocialApi.ReportProgress;
            Action<Action<IAchievementDescription[]>> descriptions = SocialApi.LoadAchievementDescriptions;
            Action<Action<IAchievement[]>> achievements = SocialApi.LoadAchievements;
            Action<long, string, Action<bool>> report = SocialApi.ReportScore;
            Action<string, Action<IScore[]>> scores = SocialApi.LoadScores;
            Func<ILeaderboard> board = SocialApi.CreateLeaderboard;
            Func<IAchievement> achievement = SocialApi.CreateAchievement;
            Action screen = SocialApi.ShowAchievementsUI;
            screen = SocialApi.ShowLeaderboardUI;
            TavroEngine.SocialPlatforms.Range range = new TavroEngine.SocialPlatforms.Range(1, 10);
            int first = range.from;
            int count = range.count;
        }
    }

    public class TransformNames
    {
        public static void Use(Transform t, Transform other)
        {
            Vector3 v = t.position; t.position = v;
            v = t.localPosition; t.localPosition = v;
            v = t.localEulerAngles; t.localEulerAngles = v;
            Quaternion q = t.rotation; t.rotation = q;
            q = t.localRotation; t.localRotation = q;
            v = t.localScale; t.localScale = v;
            v = t.lossyScale;
            Matrix4x4 m = t.worldToLocalMatrix; m = t.localToWorldMatrix;
            v = t.worldEulerAngles; t.worldEulerAngles = v;
            v = t.rightAxis; t.rightAxis = v;
            v = t.upAxis; t.upAxis = v;
            v = t.forwardAxis; t.forwardAxis = v;
            Transform p = t.parent; t.parent = p;
            p = t.root;
            int n = t.childCount; Func<int> count = t.GetChildCount;
            Func<int, Transform> child = t.GetChild;
            Action detach = t.DetachChildren;
            Func<Transform, bool> isChild = t.IsChildOf;
            Func<string, Transform> find = t.Find; find = t.FindByName;
            IEnumerator e = t.GetEnumerator();
            Func<Vector3, Vector3> dir = t.TransformDirection; dir = t.InverseTransformDirection; dir = t.TransformPoint; dir = t.InverseTransformPoint;
            Func<float, float, float, Vector3> dir3 = t.TransformDirection; dir3 = t.InverseTransformDirection; dir3 = t.TransformPoint; dir3 = t.InverseTransformPoint;
            Action<Vector3> move = t.Move; Action<Vector3, RelativeSpace> moveIn = t.Move;
            Action<float, float, float> move3 = t.Move; Action<float, float, float, RelativeSpace> move3In = t.Move;
            Action<Vector3, Transform> moveRel = t.Move; Action<float, float, float, Transform> move3Rel = t.Move;
            Action<Vector3> turn = t.Turn; Action<Vector3, RelativeSpace> turnIn = t.Turn;
            Action<float, float, float> turn3 = t.Turn; Action<float, float, float, RelativeSpace> turn3In = t.Turn;
            Action<Vector3, float> turnAxis = t.Turn; Action<Vector3, float, RelativeSpace> turnAxisIn = t.Turn;
            Action<Vector3, Vector3, float> orbit = t.OrbitAround;
            Action<Vector3, float> around = t.RotateAround; around = t.RotateAroundLocal;
            Action<Transform> look = t.LookAt; Action<Transform, Vector3> lookUp = t.LookAt;
            Action<Vector3, Vector3> lookAtUp = t.LookAt; Action<Vector3> lookAt = t.LookAt;
        }
    }

    public class AnimationNames
    {
        public static void Use(Animation anim, AnimationClip clip, Bounds bounds)
        {
            Animation made = new Animation();
            AnimationClip defaultClip = anim.clip;
            anim.clip = defaultClip;
            bool automatic = anim.playAutomatically;
            anim.playAutomatically = automatic;
            WrapMode wrap = anim.wrapMode;
            anim.wrapMode = wrap;
            bool physics = anim.animatePhysics;
            anim.animatePhysics = physics;
            bool onlyIfVisible = anim.animateOnlyIfVisible;
            anim.animateOnlyIfVisible = onlyIfVisible;
            AnimationCullingType culling = anim.cullingType;
            anim.cullingType = culling;
            Bounds local = anim.localBounds;
            anim.localBounds = bounds;
            bool anyPlaying = anim.isPlaying;
            AnimationState byName = anim["walk"];

            // A literal 0 converts to every enumeration, so each of these
            // calls needs exactly one best overload.
            bool played = anim.Play(0);
            played = anim.Play("walk", 0);
            played = anim.Play();
            played = anim.Play("walk");
            played = anim.Play(PlayMode.StopAll);
            played = anim.Play("walk", PlayMode.StopAll);
            played = anim.PlayInOlderMode(0);
            played = anim.PlayInOlderMode("walk", 0);
            anim.CrossFade("walk", 0.3f, 0);
            anim.Blend("walk", 1f, 0);
            AnimationState queued = anim.CrossFadeQueued("walk", 0.3f, 0, 0);
            queued = anim.CrossFadeQueued("walk", 0.3f, 0);
            queued = anim.PlayQueued("walk", 0, 0);
            queued = anim.PlayQueued("walk", 0);

            Func<bool> playDefault = anim.Play;
            Func<PlayMode, bool> play = anim.Play;
            Func<string, PlayMode, bool> playNamed = anim.Play;
            Func<string, bool> playName = anim.Play;
            Func<AnimationPlayMode, bool> older = anim.PlayInOlderMode;
            Func<string, AnimationPlayMode, bool> olderNamed = anim.PlayInOlderMode;
            Action<string, float, PlayMode> crossFade = anim.CrossFade;
            Action<string, float> crossFadeLength = anim.CrossFade;
            Action<string> crossFadeName = anim.CrossFade;
            Action<string, float, float> blend = anim.Blend;
            Action<string, float> blendWeight = anim.Blend;
            Action<string> blendName = anim.Blend;
            Func<string, float, QueueMode, PlayMode, AnimationState> crossFadeQueued = anim.CrossFadeQueued;
            Func<string, float, QueueMode, AnimationState> crossFadeQueuedMode = anim.CrossFadeQueued;
            Func<string, float, AnimationState> crossFadeQueuedLength = anim.CrossFadeQueued;
            Func<string, AnimationState> crossFadeQueuedName = anim.CrossFadeQueued;
            Func<string, QueueMode, PlayMode, AnimationState> playQueued = anim.PlayQueued;
            Func<string, QueueMode, AnimationState> playQueuedMode = anim.PlayQueued;
            Func<string, AnimationState> playQueuedName = anim.PlayQueued;
            Action stop = anim.Stop;
            Action<string> stopName = anim.Stop;
            Action rewind = anim.Rewind;
            Action<string> rewindName = anim.Rewind;
            Action sample = anim.Sample;
            Func<string, bool> isPlaying = anim.IsPlaying;
            Action<AnimationClip, string> addClip = anim.AddClip;
            Action<AnimationClip, string, int, int> addClipFrames = anim.AddClip;
            Action<AnimationClip, string, int, int, bool> addClipLoop = anim.AddClip;
            Action<AnimationClip> removeClip = anim.RemoveClip;
            Action<string> removeClipName = anim.RemoveClip;
            Func<int> clipCount = anim.GetClipCount;
            Action<int> syncLayer = anim.SyncLayer;
            Func<IEnumerator> states = anim.GetEnumerator;
            IEnumerable enumerable = anim;
            Func<string, AnimationState> getState = anim.GetState;
            Func<int, AnimationState> stateAt = anim.GetStateAtIndex;
            Func<int> stateCount = anim.GetStateCount;
            Func<string, AnimationClip> getClip = anim.GetClip;
        }
    }

    public class TimeAndRandomNames
    {
        public static void Use()
        {
            float f = Time.time;
            f = Time.timeSinceLevelLoad;
            f = Time.deltaTime;
            f = Time.fixedTime;
            f = Time.fixedDeltaTime;
            Time.fixedDeltaTime = f;
            f = Time.maximumDeltaTime;
            Time.maximumDeltaTime = f;
            f = Time.smoothDeltaTime;
            f = Time.timeScale;
            Time.timeScale = f;
            int frames = Time.frameCount;
            frames = Time.renderedFrameCount;
            f = Time.realtimeSinceStartup;
            frames = Time.captureFramerate;
            Time.captureFramerate = frames;

            int seed = TavroEngine.Random.seed;
            TavroEngine.Random.seed = seed;
            f = TavroEngine.Random.value;
            Func<float, float, float> range = TavroEngine.Random.Range;
            Func<int, int, int> rangeInt = TavroEngine.Random.RandomRangeInt;
            rangeInt = TavroEngine.Random.Range;
            range = TavroEngine.Random.RandomRange;
            rangeInt = TavroEngine.Random.RandomRange;
            Vector3 v = TavroEngine.Random.insideUnitSphere;
            v = TavroEngine.Random.onUnitSphere;
            Vector2 disc;
            TavroEngine.Random.GetRandomUnitCircle(out disc);
            disc = TavroEngine.Random.insideUnitCircle;
            Quaternion q = TavroEngine.Random.rotation;
            q = TavroEngine.Random.rotationUniform;
        }
    }

    public class BehaviourNames : MonoBehaviour
    {
        public void Use(Behaviour b, IEnumerator routine)
        {
            new MonoBehaviour();
            bool on = b.enabled;
            b.enabled = on;
            Action<string, float> invoke = Invoke;
            Action<string, float, float> repeating = InvokeRepeating;
            Action cancelAll = CancelInvoke;
            Action<string> cancel = CancelInvoke;
            Func<bool> invoking = IsInvoking;
            Func<string, bool> invokingNamed = IsInvoking;
            Func<IEnumerator, Coroutine> start = StartCoroutine;
            Func<IEnumerator, Coroutine> startAuto = StartCoroutine_Auto;
            Func<string, object, Coroutine> startNamedValue = StartCoroutine;
            Func<string, Coroutine> startNamed = StartCoroutine;
            Action<string> stop = StopCoroutine;
            Action stopAll = StopAllCoroutines;
            bool layout = useGUILayout;
            useGUILayout = layout;
        }
    }

    public class ApplicationNames
    {
        public static void Use(Object o)
        {
            Action quit = Application.Quit;
            quit = Application.CancelQuit;
            int level = Application.loadedLevel;
            string text = Application.loadedLevelName;
            bool flag = Application.isLoadingLevel;
            level = Application.levelCount;
            Func<string, float> progressByName = Application.GetStreamProgressForLevelByName;
            Func<int, float> progress = Application.GetStreamProgressForLevel;
            progressByName = Application.GetStreamProgressForLevel;
            level = Application.streamedBytes;
            Func<string, bool> canByName = Application.CanStreamedLevelBeLoaded;
            Func<int, bool> can = Application.CanStreamedLevelBeLoaded;
            flag = Application.isPlaying;
            flag = Application.isEditor;
            flag = Application.isWebPlayer;
            flag = Application.isRunningOutsideEditor;
            PlatformKind platform = Application.platform;
            Action<string, int> capture = Application.CaptureScreenshot;
            Action<string> captureDefault = Application.CaptureScreenshot;
            flag = Application.runInBackground;
            Application.runInBackground = flag;
            Action<Object> keep = Application.DontDestroyOnLoad;
            text = Application.dataPath;
            text = Application.streamingAssetsPath;
            text = Application.persistentDataPath;
            text = Application.temporaryCachePath;
            text = Application.srcValue;
            text = Application.absoluteURL;
            text = Application.tavroVersion;
            Func<int> buildVersion = Application.GetBuildTavroVersion;
            Func<string, int> numericVersion = Application.GetNumericTavroVersion;
            flag = Application.webSecurityEnabled;
            text = Application.webSecurityHostUrl;
            Action<string> open = Application.OpenURL;
            level = Application.targetFrameRate;
            Application.targetFrameRate = level;
            LanguageKind language = Application.systemLanguage;
            TavroEngine.ThreadPriority priority = Application.backgroundLoadingPriority;
            Application.backgroundLoadingPriority = priority;
            ReachabilityKind reachability = Application.internetReachability;
            Func<UserAuthorization, AsyncOperation> request = Application.RequestUserAuthorization;
            Func<UserAuthorization, bool> has = Application.HasUserAuthorization;
            Action<bool, bool> reply = Application.ReplyToUserAuthorizationRequest;
            Action<bool> replyOnce = Application.ReplyToUserAuthorizationRequest;
            level = Application.userAuthorizationRequestMode;
            Action<int> loadIndex = Application.LoadLevel;
            Action<string> loadName = Application.LoadLevel;
            Func<int, AsyncOperation> asyncIndex = Application.LoadLevelAsync;
            Func<string, AsyncOperation> asyncName = Application.LoadLevelAsync;
            asyncIndex = Application.LoadLevelAdditiveAsync;
            asyncName = Application.LoadLevelAdditiveAsync;
            loadIndex = Application.LoadLevelAdditive;
            loadName = Application.LoadLevelAdditive;
            Action<string, object[]> call = Application.ExternalCall;
            Action<string> evaluate = Application.ExternalEvaluate;
            LogCallback handler = (condition, trace, type) => { };
            Action<LogCallback> setHandler = Application.SetLogHandler;
            setHandler = Application.SetLogHandlerThreaded;
        }
    }

    public class LogAndSettingsNames
    {
        public static void Use(Object context, Exception exception, Type type)
        {
            Action<object> log = Debug.Log;
            Action<object, Object> logContext = Debug.Log;
            log = Debug.LogWarning;
            logContext = Debug.LogWarning;
            log = Debug.LogError;
            logContext = Debug.LogError;
            Action<Exception> logException = Debug.LogException;
            Action<Exception, Object> logExceptionContext = Debug.LogException;
            Action<Vector3, Vector3, Color, float, bool> line5 = Debug.DrawLine;
            Action<Vector3, Vector3, Color, float> line4 = Debug.DrawLine;
            Action<Vector3, Vector3, Color> line3 = Debug.DrawLine;
            Action<Vector3, Vector3> line2 = Debug.DrawLine;
            line5 = Debug.DrawRay;
            line4 = Debug.DrawRay;
            line3 = Debug.DrawRay;
            line2 = Debug.DrawRay;
            Action pause = Debug.Break;
            pause = Debug.DebugBreak;
            bool debugBuild = Debug.isDebugBuild;
            Action console = Debug.OpenConsoleFile;

            Action<string, int> setInt = PlayerPrefs.SetInt;
            Action<string, float> setFloat = PlayerPrefs.SetFloat;
            Action<string, string> setString = PlayerPrefs.SetString;
            Func<string, int, int> getInt = PlayerPrefs.GetInt;
            Func<string, int> getIntDefault = PlayerPrefs.GetInt;
            Func<string, float, float> getFloat = PlayerPrefs.GetFloat;
            Func<string, float> getFloatDefault = PlayerPrefs.GetFloat;
            Func<string, string, string> getString = PlayerPrefs.GetString;
            Func<string, string> getStringDefault = PlayerPrefs.GetString;
            Func<string, bool> hasKey = PlayerPrefs.HasKey;
            Action<string> deleteKey = PlayerPrefs.DeleteKey;
            Action deleteAll = PlayerPrefs.DeleteAll;
            Action save = PlayerPrefs.Save;

            string text = SystemInfo.operatingSystem;
            text = SystemInfo.processorType;
            int number = SystemInfo.processorCount;
            number = SystemInfo.systemMemorySize;
            number = SystemInfo.graphicsMemorySize;
            text = SystemInfo.graphicsDeviceName;
            text = SystemInfo.graphicsDeviceVendor;
            number = SystemInfo.graphicsDeviceID;
            number = SystemInfo.graphicsDeviceVendorID;
            text = SystemInfo.graphicsDeviceVersion;
            number = SystemInfo.graphicsShaderLevel;
            number = SystemInfo.graphicsPixelFillrate;
            bool supports = SystemInfo.supportsShadows;
            supports = SystemInfo.supportsRenderTextures;
            supports = SystemInfo.supportsImageEffects;
            supports = SystemInfo.supports3DTextures;
            supports = SystemInfo.supportsComputeShaders;
            supports = SystemInfo.supportsInstancing;
            number = SystemInfo.supportedRenderTargetCount;
            supports = SystemInfo.supportsVertexPrograms;
            Func<RenderTextureFormat, bool> format = SystemInfo.SupportsRenderTextureFormat;
            text = SystemInfo.deviceUniqueIdentifier;
            text = SystemInfo.deviceName;
            text = SystemInfo.deviceModel;
            supports = SystemInfo.supportsAccelerometer;
            supports = SystemInfo.supportsGyroscope;
            supports = SystemInfo.supportsLocationService;
            supports = SystemInfo.supportsVibration;
            DeviceKind kind = SystemInfo.deviceType;

            Func<string, Type, Object> load = Resources.Load;
            Func<string, Object> loadAny = Resources.Load;
            Func<string, Type, Object[]> loadAll = Resources.LoadAll;
            Func<string, Object[]> loadAllAny = Resources.LoadAll;
            Func<Type, Object[]> all = Resources.FindObjectsOfTypeAll;
            Func<Type, string, Object> builtin = Resources.GetBuiltinResource;
            Func<string, Type, Object> atPath = Resources.LoadAssetAtPath;
            Action<Object> unload = Resources.UnloadAsset;
            Func<AsyncOperation> unloadUnused = Resources.UnloadUnusedAssets;
        }
    }

    public class SensorNames
    {
        public static void Use(Gyroscope gyro, LocationService location, Compass compass)
        {
            Vector3 v = gyro.rotationRate;
            v = gyro.rotationRateUnbiased;
            v = gyro.gravity;
            v = gyro.userAcceleration;
            Quaternion q = gyro.attitude;
            bool on = gyro.enabled;
            gyro.enabled = on;
            float interval = gyro.updateInterval;
            gyro.updateInterval = interval;

            on = location.isEnabledByUser;
            LocationServiceStatus status = location.status;
            LocationInfo fix = location.lastData;
            Action<float, float> start = location.Start;
            Action<float> startAccuracy = location.Start;
            Action startDefault = location.Start;
            Action stop = location.Stop;
            float f = fix.latitude;
            f = fix.longitude;
            f = fix.altitude;
            f = fix.horizontalAccuracy;
            f = fix.verticalAccuracy;
            double time = fix.timestamp;

            f = compass.magneticHeading;
            f = compass.trueHeading;
            v = compass.rawVector;
            time = compass.timestamp;
            on = compass.enabled;
            compass.enabled = on;
        }
    }

    public class Settings : ScriptableObject
    {
    }

    public class SmallClassNames
    {
        public static void Use(Object target, Texture2D image)
        {
            new WaitForSeconds(0.5f);
            new WaitForFixedUpdate();
            new WaitForEndOfFrame();
            Action dirty = ScriptableObject.CreateInstance<Settings>().SetDirty;
            Func<string, ScriptableObject> byName = ScriptableObject.CreateInstance;
            Func<Type, ScriptableObject> byType = ScriptableObject.CreateInstance;

            LayerMask mask = new LayerMask();
            int bits = mask.value;
            mask.value = bits;
            Func<int, string> layerName = LayerMask.LayerToName;
            Func<string, int> layerNumber = LayerMask.NameToLayer;

            bool flag = Profiler.supported;
            string file = Profiler.logFile;
            Profiler.logFile = file;
            flag = Profiler.enableBinaryLog;
            Profiler.enableBinaryLog = flag;
            flag = Profiler.enabled;
            Profiler.enabled = flag;
            Action<string> frames = Profiler.AddFramesFromFile;
            Action<string> begin = Profiler.BeginSample;
            Action<string, Object> beginFor = Profiler.BeginSample;
            Action end = Profiler.EndSample;
            uint size = Profiler.usedHeapSize;
            Func<Object, int> runtimeSize = Profiler.GetRuntimeMemorySize;
            Func<uint> heap = Profiler.GetMonoHeapSize;
            heap = Profiler.GetMonoUsedSize;

            Action<Texture2D, CursorMode> cursor = Cursor.SetCursor;
            Action<Texture2D, Vector2, CursorMode> cursorAt = Cursor.SetCursor;
        }
    }

    public class NotificationNames
    {
        public static void Use(LocalNotification local, RemoteNotification remote)
        {
            local = new LocalNotification();
            DateTime when = local.fireDate;
            local.fireDate = when;
            string text = local.timeZone;
            local.timeZone = text;
            CalendarUnit unit = local.repeatInterval;
            local.repeatInterval = unit;
            CalendarIdentifier calendar = local.repeatCalendar;
            local.repeatCalendar = calendar;
            text = local.alertBody;
            local.alertBody = text;
            text = local.alertAction;
            local.alertAction = text;
            text = local.alertLaunchImage;
            local.alertLaunchImage = text;
            text = local.soundName;
            local.soundName = text;
            bool action = local.hasAction;
            local.hasAction = action;
            int badge = local.applicationIconBadgeNumber;
            local.applicationIconBadgeNumber = badge;
            text = LocalNotification.defaultSoundName;
            IDictionary info = local.userInfo;
            local.userInfo = info;

            text = remote.alertBody;
            action = remote.hasAction;
            badge = remote.applicationIconBadgeNumber;
            text = remote.soundName;
            info = remote.userInfo;

            int count = NotificationServices.localNotificationCount;
            Func<int, LocalNotification> getLocal = NotificationServices.GetLocalNotification;
            LocalNotification[] locals = NotificationServices.localNotifications;
            Action<LocalNotification> schedule = NotificationServices.ScheduleLocalNotification;
            schedule = NotificationServices.PresentLocalNotificationNow;
            schedule = NotificationServices.CancelLocalNotification;
            Action clear = NotificationServices.CancelAllLocalNotifications;
            locals = NotificationServices.scheduledLocalNotifications;
            count = NotificationServices.remoteNotificationCount;
            Func<int, RemoteNotification> getRemote = NotificationServices.GetRemoteNotification;
            RemoteNotification[] remotes = NotificationServices.remoteNotifications;
            clear = NotificationServices.ClearLocalNotifications;
            clear = NotificationServices.ClearRemoteNotifications;
            Action<RemoteNotificationType> register = NotificationServices.RegisterForRemoteNotificationTypes;
            clear = NotificationServices.UnregisterForRemoteNotifications;
            RemoteNotificationType enabled = NotificationServices.enabledRemoteNotificationTypes;
            byte[] token = NotificationServices.deviceToken;
            text = NotificationServices.registrationError;
        }
    }

    public class AdNames
    {
        public static void Use(ADBannerView banner, ADInterstitialAd ad)
        {
            banner = new ADBannerView();
            Action show = banner.Show;
            show = banner.Hide;
            bool flag = banner.visible;
            flag = banner.loaded;
            flag = banner.actionInProgress;
            show = banner.CancelAction;
            ADError error = banner.error;
            int code = error.code;
            string text = error.description;
            text = error.reason;
            ADSizeIdentifier size = banner.currentSizeIdentifier;
            banner.currentSizeIdentifier = size;
            ADSizeIdentifier[] sizes = banner.requiredSizeIdentifiers;
            banner.requiredSizeIdentifiers = sizes;
            flag = banner.autoSize;
            banner.autoSize = flag;
            ADPosition placement = banner.autoPosition;
            banner.autoPosition = placement;
            Vector2 position = banner.position;
            banner.position = position;
            Func<ADSizeIdentifier, Vector2> sizeOf = ADBannerView.GetSizeFromSizeIdentifier;

            ad = new ADInterstitialAd();
            flag = ad.loaded;
            flag = ad.actionInProgress;
            show = ad.CancelAction;
            flag = ad.visible;
            Func<bool> present = ad.Present;
            error = ad.error;
        }
    }

    public class NavigationNames
    {
        public static void Use(NavMeshAgent agent, NavMeshObstacle obstacle, OffMeshLink link)
        {
            OffMeshLinkData data = agent.currentOffMeshLinkData;
            bool valid = data.valid;
            bool activated = data.activated;
            int linkType = data.linkType;
            Vector3 start = data.startPosition;
            Vector3 end = data.endPosition;
            OffMeshLink owner = data.offMeshLink;
            data = agent.nextOffMeshLinkData;
            NavMeshHit hit;
            bool found = NavMesh.SamplePosition(start, out hit, 1.0f, -1);
            found = NavMesh.Raycast(start, end, out hit, -1) || NavMesh.FindClosestEdge(start, out hit, -1);
            hit.position = hit.normal;
            hit.distance = hit.distance;
            hit.layerMask = hit.layerMask;
            hit.hit = hit.hit;
            NavMeshPath path = new NavMeshPath();
            found = NavMesh.CalculatePath(start, end, -1, path) && agent.CalculatePath(end, path);
            Vector3[] corners = path.corners;
            path.ClearCorners();
            NavPathStatus status = path.status;
            Vector3[] vertices;
            int[] indices;
            NavMesh.Triangulate(out vertices, out indices);
            NavMesh.SetLayerCost(NavMesh.GetNavMeshLayerFromName("Jump"), NavMesh.GetLayerCost(1));
            found = agent.SetDestination(end) && agent.SetPath(agent.path);
            agent.destination = agent.steeringTarget + agent.desiredVelocity + agent.pathEndPosition;
            agent.velocity = agent.velocity;
            agent.nextPosition = agent.nextPosition;
            agent.stoppingDistance = agent.remainingDistance + agent.baseOffset;
            agent.baseOffset = agent.speed + agent.angularSpeed + agent.acceleration + agent.radius + agent.height;
            agent.autoTraverseOffMeshLink = agent.isOnOffMeshLink || agent.hasPath || agent.pathPending || agent.isPathStale;
            agent.autoRepath = agent.autoRepath;
            agent.updatePosition = agent.updateRotation;
            agent.walkableMask = agent.walkableMask;
            agent.avoidancePriority = agent.avoidancePriority;
            agent.obstacleAvoidanceType = ObstacleAvoidanceType.HighQuality;
            status = agent.pathStatus;
            agent.ActivateCurrentOffMeshLink(true);
            agent.CompleteOffMeshLink();
            agent.Move(end);
            agent.Stop(true);
            agent.Stop();
            agent.Resume();
            agent.ResetPath();
            agent.path = path;
            found = agent.FindClosestEdge(out hit) || agent.Raycast(end, out hit) || agent.SamplePathPosition(-1, 2.0f, out hit);
            agent.SetLayerCost(2, agent.GetLayerCost(2));
            obstacle.height = obstacle.radius;
            obstacle.velocity = obstacle.velocity;
            link.activated = link.occupied;
            link.costOverride = link.costOverride;
        }
    }
}
