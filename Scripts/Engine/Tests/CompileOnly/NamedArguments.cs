// Calls with named arguments: a script may name a parameter (AddForce(force: v)),
// so a parameter's name belongs to the member's signature as much as its type.
// Compiled only, with ScriptApiNames.cs; a renamed parameter breaks the compile.
using System;
using System.Text;
using TavroEngine;
using Object = TavroEngine.Object;

namespace ScriptApiNames
{
    public class NamedArguments
    {
        public static void Math(Matrix4x4 m, Vector3 p, Quaternion q, Bounds b)
        {
            Matrix4x4 inverse;
            Matrix4x4.Invert(m: m, result: out inverse);
            m.MultiplyPointAffine(p: p);
            m.MultiplyPointProjective(p: p);
            Matrix4x4.TRS(position: p, rotation: q, scale: p);
            b.GrowToInclude(other: b);
            b.Overlaps(other: b);
        }

        public static void Objects(Component c, Type type, Object o)
        {
            Object.FindFirstObjectOfType(t: type);
            Object.FindObjectsOfType(t: type);
            Object.FindObjectsOfTypeIncludingAssets(t: type);
            Object.FindSceneObjectsOfType(t: type);
            Object.ListAllObjectsOfType(t: type);
            c.BroadcastMessage(methodName: "M", value: null, options: SendMessageOptions.DontRequireReceiver);
            Resources.Load(path: "a", type: type);
            Resources.LoadAll(path: "a", type: type);
            Resources.LoadAssetAtPath(path: "a", type: type);
            Resources.UnloadAsset(asset: o);
        }

        public static void Application_(Vector3 v)
        {
            Application.CanStreamedLevelBeLoaded(index: 1);
            Application.CanStreamedLevelBeLoaded(name: "level");
            Application.GetStreamProgressForLevel(index: 1);
            Application.GetStreamProgressForLevel(name: "level");
            Application.LoadLevelAsync(name: "level");
            Debug.DrawRay(start: v, direction: v, color: Color.red, duration: 1f, depthTest: true);
            Debug.DrawRay(start: v, direction: v, color: Color.red, duration: 1f);
        }

        public static void Input_()
        {
            Input.GetAxis(name: "Horizontal");
            Input.GetAxisRaw(name: "Horizontal");
            Input.GetButton(name: "Fire1");
            Input.GetButtonDown(name: "Fire1");
            Input.GetButtonUp(name: "Fire1");
        }

        public static void Rendering(TerrainRenderer terrain, TreeRenderer trees, Camera camera, Light light,
                                     Light[] lights, Material material, Texture texture, Ray ray)
        {
            terrain.RenderStep1(camera: camera, maxLODLevel: 1, pixelError: 5f, baseMapDistance: 100f);
            terrain.RenderStep3(camera: camera, layer: 0, castShadows: false, material: material);
            terrain.SetLightmapSize(size: 256);
            trees.Render(camera: camera, lights: lights, billboardStart: 50f, treeDistance: 200f,
                         crossFadeLength: 5f, maxMeshTrees: 50, layer: 0);
            trees.RenderShadowCasters(light: light, camera: camera, treeDistance: 200f, maxMeshTrees: 50, layer: 0);
            Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), texture, 0, 0, 0, 0, material: material);
            Gizmos.DrawRay(ray: ray);
            QualitySettings.SetQualityLevel(index: 0, flag: true);
            QualitySettings.IncreaseLevel(flag: false);
            QualitySettings.DecreaseLevel(flag: false);
        }

        public static void Animation_(Animator animator, Vector3 v, Quaternion q)
        {
            animator.GetAnimatorTransitionInfo(layer: 0);
            animator.GetCurrentAnimatorStateInfo(layer: 0);
            animator.GetNextAnimatorStateInfo(layer: 0);
            animator.GetCurrentAnimationClipState(layer: 0);
            animator.GetNextAnimationClipState(layer: 0);
            animator.GetLayerName(layer: 0);
            animator.GetLayerWeight(layer: 0);
            animator.SetLayerWeight(layer: 0, weight: 1f);
            animator.IsInTransition(layer: 0);
            animator.SetIKPosition(goal: AvatarIKGoal.LeftFoot, position: v);
            animator.SetIKRotation(goal: AvatarIKGoal.LeftFoot, rotation: q);
            animator.SetIKPositionWeight(goal: AvatarIKGoal.LeftFoot, weight: 1f);
            animator.SetIKRotationWeight(goal: AvatarIKGoal.LeftFoot, weight: 1f);
            animator.SetLookAtPosition(position: v);
            animator.SetLookAtWeight(w1: 1f, w2: 0f, w3: 1f, w4: 0f, w5: 0.5f);
        }

        public static void AnimationComponent(Animation anim, AnimationClip clip, AnimationState state,
                                              Transform mix)
        {
            anim.Stop(name: "walk");
            anim.Rewind(name: "walk");
            anim.IsPlaying(name: "walk");
            AnimationState byName = anim[name: "walk"];
            anim.Play(mode: 0);
            anim.Play(mode: PlayMode.StopSameLayer);
            anim.Play(animation: "walk", mode: 0);
            anim.Play(animation: "walk", mode: PlayMode.StopSameLayer);
            anim.Play(animation: "walk");
            anim.PlayInOlderMode(mode: AnimationPlayMode.Queue);
            anim.PlayInOlderMode(animation: "walk", mode: AnimationPlayMode.Queue);
            anim.CrossFade(animation: "walk", fadeLength: 0.3f, mode: PlayMode.StopSameLayer);
            anim.CrossFade(animation: "walk", fadeLength: 0.3f);
            anim.CrossFade(animation: "walk");
            anim.Blend(animation: "walk", targetWeight: 1f, fadeLength: 0.3f);
            anim.Blend(animation: "walk", targetWeight: 1f);
            anim.Blend(animation: "walk");
            anim.CrossFadeQueued(animation: "walk", fadeLength: 0.3f, queue: QueueMode.CompleteOthers,
                                 mode: PlayMode.StopSameLayer);
            anim.CrossFadeQueued(animation: "walk", fadeLength: 0.3f, queue: QueueMode.CompleteOthers);
            anim.CrossFadeQueued(animation: "walk", fadeLength: 0.3f);
            anim.CrossFadeQueued(animation: "walk");
            anim.PlayQueued(animation: "walk", queue: QueueMode.CompleteOthers, mode: PlayMode.StopSameLayer);
            anim.PlayQueued(animation: "walk", queue: QueueMode.CompleteOthers);
            anim.PlayQueued(animation: "walk");
            anim.AddClip(clip: clip, newName: "walk");
            anim.AddClip(clip: clip, newName: "walk", firstFrame: 0, lastFrame: 10);
            anim.AddClip(clip: clip, newName: "walk", firstFrame: 0, lastFrame: 10, addLoopFrame: true);
            anim.RemoveClip(clip: clip);
            anim.RemoveClip(clipName: "walk");
            anim.SyncLayer(layer: 1);
            anim.GetState(name: "walk");
            anim.GetStateAtIndex(index: 0);
            anim.GetClip(name: "walk");
            state.AddMixingTransform(mix: mix, recursive: false);
            state.AddMixingTransform(mix: mix);
            state.RemoveMixingTransform(mix: mix);
        }

        public static void Physics_(Rigidbody body, Vector3 v)
        {
            // The physics class holds no data, yet a script may make one.
            Physics made = new Physics();
            body.AddForce(force: v, mode: ForceMode.Impulse);
            body.AddForce(force: v);
            body.AddRelativeForce(force: v, mode: ForceMode.Impulse);
            body.AddRelativeForce(force: v);
            body.AddTorque(force: v, mode: ForceMode.Impulse);
            body.AddTorque(force: v);
            body.AddRelativeTorque(force: v, mode: ForceMode.Impulse);
            body.AddRelativeTorque(force: v);
        }

        public static void Navigation(NavMeshAgent agent, NavMeshPath path, Vector3 v)
        {
            NavMeshHit hit;
            NavMesh.CalculatePath(source: v, target: v, mask: -1, path: path);
            NavMesh.FindClosestEdge(position: v, hit: out hit, mask: -1);
            NavMesh.Raycast(source: v, target: v, hit: out hit, mask: -1);
            NavMesh.SamplePosition(position: v, hit: out hit, maxDistance: 1f, mask: -1);
            agent.CalculatePath(target: v, path: path);
            agent.Raycast(target: v, hit: out hit);
            agent.SamplePathPosition(mask: -1, maxDistance: 1f, hit: out hit);
        }

        public static void Web(NetworkPlayer player, byte[] bytes)
        {
            WWW.EscapeUrlText(text: "a b");
            WWW.EscapeUrlText(text: "a b", encoding: Encoding.UTF8);
            WWW.UnescapeUrlText(text: "a%20b");
            WWW.UnescapeUrlText(text: "a%20b", encoding: Encoding.UTF8);
            AssetBundle.CreateFromMemory(bytes: bytes);
            Network.RemoveRPCs(player: player);
            Network.RemoveRPCs(player: player, group: 0);
        }
    }
}
