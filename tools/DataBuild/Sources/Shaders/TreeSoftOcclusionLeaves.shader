// Leaves of trees on a terrain, drawn as meshes near the camera: scaled by
// the tree's width and height, bent by the wind's rotation, squashed towards
// the camera while the tree fades into its billboard, tinted by the tree's
// colour and lit a little by the terrain's lights. Cut at _Cutoff. The imposter pictures
// are rendered with the billboard shader named below. A device without
// programs (OpenGL ES 1.1) draws the plain textured pass.
Shader "Nature/Tree Soft Occlusion Leaves" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _Cutoff ("Alpha cutoff", Range(0,1)) = 0.5
    }
    SubShader {
        Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TreeTransparentCutout" }
        Pass {
            Cull Off
            Lighting Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _Scale;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _Color;
uniform vec4 _TerrainTreeLightColors0;
uniform vec4 _TerrainTreeLightColors1;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  vec3 position = _glesVertex.xyz * _Scale.xyz;
  position = (_TerrainEngineBendTree * vec4 (position, 0.0)).xyz;
  vec3 normal = _SquashPlaneNormal.xyz;
  vec3 squashed = position - normal * (dot (normal, position) + _SquashPlaneNormal.w);
  position = mix (squashed, position, _SquashAmount);
  vec3 light = _TerrainTreeLightColors0.rgb + _TerrainTreeLightColors1.rgb;
  xlv_COLOR = vec4 (_Color.rgb * (0.75 + 0.25 * clamp (light, 0.0, 1.0)), _Color.a);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * vec4 (position, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  lowp vec4 texel = texture2D (_MainTex, xlv_TEXCOORD0);
  if (texel.a < _Cutoff) discard;
  gl_FragData[0] = vec4 (texel.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " {
                    "!!GLES"
                }
            }
        }
    }
    SubShader {
        Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TreeTransparentCutout" }
        Cull Off
        Lighting Off
        AlphaTest GEqual [_Cutoff]
        BindChannels {
            Bind "vertex", vertex
            Bind "texcoord", texcoord
        }
        Pass {
            SetTexture [_MainTex] {
                constantColor [_Color]
                Combine texture * constant, texture
            }
        }
    }
    Dependency "BillboardShader" = "Hidden/Nature/Tree Soft Occlusion Leaves Rendertex"
    Fallback Off
}
