// Leaves of a terrain tree rendered into the imposter texture: unbent and
// unlit, tinted by the material's colour, on an opaque picture the
// billboards cut out of the background. Cut where the texture's alpha
// times _HalfOverCutoff falls below one half.
Shader "Hidden/Nature/Tree Soft Occlusion Leaves Rendertex" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _HalfOverCutoff ("0.5 / alpha cutoff", Range(0,1)) = 1.0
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
uniform vec4 _Color;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  vec3 position = (_TerrainEngineBendTree * vec4 (_glesVertex.xyz, 0.0)).xyz;
  xlv_COLOR = _Color;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * vec4 (position, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _HalfOverCutoff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  lowp vec4 texel = texture2D (_MainTex, xlv_TEXCOORD0);
  if (texel.a * _HalfOverCutoff < 0.5) discard;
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
        AlphaTest GEqual 0.5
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
    Fallback Off
}
