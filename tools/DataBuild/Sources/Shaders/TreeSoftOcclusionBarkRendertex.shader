// Bark of a terrain tree rendered into the imposter texture: unbent and
// unlit, tinted by the material's colour, on an opaque picture the
// billboards cut out of the background.
Shader "Hidden/Nature/Tree Soft Occlusion Bark Rendertex" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Geometry" "IgnoreProjector" = "True" "RenderType" = "TreeOpaque" }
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
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  lowp vec4 texel = texture2D (_MainTex, xlv_TEXCOORD0);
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
        Tags { "Queue" = "Geometry" "IgnoreProjector" = "True" "RenderType" = "TreeOpaque" }
        Cull Off
        Lighting Off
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
