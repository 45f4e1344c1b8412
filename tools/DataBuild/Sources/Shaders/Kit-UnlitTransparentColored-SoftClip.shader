// The widget batches of a clipping panel. The panel's clip area reaches the
// shader as the main texture's offset and scale: a vertex's clip coordinate
// is its panel position times the scale plus the offset, inside the area
// when it lies within -1..1 on both axes. Towards its edges the alpha fades out over the soft border (the sharpness is the area over the border).
Shader "Kit/Unlit Transparent Colored (SoftClip)" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _ClipSharpness ("Clip Sharpness", Vector) = (1000, 1000, 0, 0)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Pass {
            Lighting Off
            Cull Off
            ZWrite Off
            Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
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
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform mediump vec4 _ClipSharpness;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main ()
{
  lowp vec4 c = texture2D (_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
  mediump vec2 f = (vec2 (1.0) - abs (xlv_TEXCOORD1)) * _ClipSharpness.xy;
  c.a *= clamp (min (f.x, f.y), 0.0, 1.0);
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
    Fallback Off
}
