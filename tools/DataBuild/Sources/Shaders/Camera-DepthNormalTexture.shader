// The camera's depth-normals texture pass: for every opaque and cut-out
// object, its view-space normal in red and green (a stereographic
// projection, scaled by 1/1.7777, so a normal facing the camera is 0.5, 0.5)
// and its linear depth (distance over the far plane) as a 16-bit fraction
// in blue (the high byte) and alpha.
Shader "Hidden/Camera-DepthNormalTexture" {
    Properties {
        _MainTex ("Base (RGB) Trans (A)", 2D) = "white" {}
        _Color ("Main Color", Color) = (1,1,1,1)
        _Cutoff ("Alpha cutoff", Range (0, 1)) = 0.5
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_TEXCOORD0;
void main ()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0.xyz = (glstate_matrix_invtrans_modelview0 * vec4 (_glesNormal, 0.0)).xyz;
  xlv_TEXCOORD0.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_TEXCOORD0;
void main ()
{
  highp vec3 n = normalize (xlv_TEXCOORD0.xyz);
  highp vec2 normal = n.xy / (max (n.z + 1.0, 0.0001) * 1.7777) * 0.5 + 0.5;
  highp vec2 depth = fract (vec2 (1.0, 255.0) * clamp (xlv_TEXCOORD0.w, 0.0, 0.99999));
  depth.x -= depth.y / 255.0;
  gl_FragData[0] = vec4 (normal, depth);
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
        Tags { "RenderType" = "TransparentCutout" }
        Pass {
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _MainTex_ST;
varying highp vec4 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main ()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0.xyz = (glstate_matrix_invtrans_modelview0 * vec4 (_glesNormal, 0.0)).xyz;
  xlv_TEXCOORD0.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  xlv_TEXCOORD1 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying highp vec4 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main ()
{
  if (texture2D (_MainTex, xlv_TEXCOORD1).a * _Color.a <= _Cutoff)
    discard;
  highp vec3 n = normalize (xlv_TEXCOORD0.xyz);
  highp vec2 normal = n.xy / (max (n.z + 1.0, 0.0001) * 1.7777) * 0.5 + 0.5;
  highp vec2 depth = fract (vec2 (1.0, 255.0) * clamp (xlv_TEXCOORD0.w, 0.0, 0.99999));
  depth.x -= depth.y / 255.0;
  gl_FragData[0] = vec4 (normal, depth);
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
