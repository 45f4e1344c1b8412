Shader "Mobile/Tinted Texture" {
    Properties {
        _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5)
        _MainTex ("Texture", 2D) = "white" { TexGen EyeLinear }
        _Scale ("Scale", Float) = 1
        _Offset ("Offset", Vector) = (0, 0, 0)
    }
    SubShader {
        Tags { "Queue" = "Transparent+100" "RenderType" = "Transparent" }
        Pass {
            Blend SrcAlpha One, One One
            BlendOp Add
            ZTest LEqual
            Program "vp" {
                SubProgram "opengl " {
                    Keywords { "SHADOWS_OFF" "LIGHTMAP_OFF" }
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!ARBvp1.0 # desktop only"
                }
                SubProgram "gles " {
                    Keywords { "SHADOWS_OFF" "LIGHTMAP_OFF" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _TintColor;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
  gl_FragData[0] = 2.0 * xlv_COLOR * _TintColor * texture2D (_MainTex, xlv_TEXCOORD0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " {
                    Keywords { "SHADOWS_OFF" "LIGHTMAP_OFF" }
                    "!!GLES"
                }
            }
        }
    }
    Fallback Off
}
