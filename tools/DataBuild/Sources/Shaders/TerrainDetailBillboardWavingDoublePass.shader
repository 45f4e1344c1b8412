// The terrain's grass quads that face the camera. Every corner of a quad
// sits at its root; the vertex program spreads it across the camera's right
// and up vectors by the corner offset the mesh carries in its tangent, and
// fades the quad out towards the detail distance. The fragment program
// draws the atlas texture tinted by the detail colour, cut at _Cutoff, both
// faces. A device without programs (OpenGL ES 1.1) draws the fixed-function
// pass below, whose quads stay at their roots.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
    Properties {
        _WavingTint ("Fade Color", Color) = (.7,.6,.5, 0)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _WaveAndDistance ("Wave and distance", Vector) = (12, 3.6, 1, 1)
        _Cutoff ("Cutoff", Range (0,1)) = 0.5
    }
    SubShader {
        Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "GrassBillboard" }
        Pass {
            Cull Off
            Lighting Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
uniform vec4 _CameraPosition;
uniform vec4 _WaveAndDistance;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  // The TANGENT channel holds the corner's offset from the root.
  vec4 position = _glesVertex;
  position.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
  vec3 away = _glesVertex.xyz - _CameraPosition.xyz;
  float fade = clamp (2.0 * (_WaveAndDistance.w - dot (away, away)) * _CameraPosition.w, 0.0, 1.0);
  xlv_COLOR = vec4 (_glesColor.rgb, _glesColor.a * fade);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * position;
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
  lowp vec4 c = vec4 (texel.rgb * xlv_COLOR.rgb * 2.0, texel.a * xlv_COLOR.a);
  if (c.a <= _Cutoff) discard;
  gl_FragData[0] = c;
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
        Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "GrassBillboard" }
        Cull Off
        Lighting Off
        AlphaTest Greater [_Cutoff]
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "texcoord", texcoord
        }
        Pass {
            SetTexture [_MainTex] {
                Combine texture * primary DOUBLE, texture
            }
        }
    }
    Fallback Off
}
