// The terrain's distant trees. Every corner of a tree's quad sits at the
// tree's root; the vertex program spreads it across the imposter camera's
// right and up vectors by the corner offsets the mesh carries in its second
// texture coordinate, and picks the tree's picture in the imposter texture
// by the first. Trees past the drawing distance are dropped. The fragment
// program cuts the picture's empty background away. A device without
// programs (OpenGL ES 1.1) renders no imposters and queues no billboards;
// its pass below exists for completeness.
Shader "Hidden/TerrainEngine/BillboardTree" {
    Properties {
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent-100" "IgnoreProjector" = "True" "RenderType" = "TreeBillboard" }
        Pass {
            Cull Off
            Lighting Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  vec4 position = _glesVertex;
  vec2 away = position.xz - _TreeBillboardCameraPos.xz;
  float inside = dot (away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
  position.xyz += (_TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x
                   + _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y) * inside;
  xlv_COLOR = vec4 (_glesColor.rgb, _glesColor.a * inside);
  xlv_TEXCOORD0 = vec2 (_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
  gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  lowp vec4 texel = texture2D (_MainTex, xlv_TEXCOORD0);
  if (texel.a * xlv_COLOR.a < 0.5) discard;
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
        Tags { "Queue" = "Transparent-100" "IgnoreProjector" = "True" "RenderType" = "TreeBillboard" }
        Cull Off
        Lighting Off
        AlphaTest Greater 0.5
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "texcoord", texcoord
        }
        Pass {
            SetTexture [_MainTex] {
                Combine texture * primary, texture
            }
        }
    }
    Fallback Off
}
