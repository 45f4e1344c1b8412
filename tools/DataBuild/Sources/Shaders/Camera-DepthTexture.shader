// The camera's depth texture pass: the depth of every opaque and cut-out
// object, drawn into a depth render texture, no colour. Objects of other
// render types are not drawn.
Shader "Hidden/Camera-DepthTexture" {
    Properties {
        _MainTex ("Base (RGB) Trans (A)", 2D) = "white" {}
        _Color ("Main Color", Color) = (1,1,1,1)
        _Cutoff ("Alpha cutoff", Range (0, 1)) = 0.5
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Lighting Off
            Fog { Mode Off }
            ColorMask 0
            BindChannels {
                Bind "vertex", vertex
            }
        }
    }
    SubShader {
        Tags { "RenderType" = "TransparentCutout" }
        Pass {
            Lighting Off
            Fog { Mode Off }
            AlphaTest Greater [_Cutoff]
            ColorMask 0
            BindChannels {
                Bind "vertex", vertex
                Bind "TexCoord", texcoord
            }
            SetTexture [_MainTex] {
                constantColor [_Color]
                Combine texture * constant
            }
        }
    }
    Fallback Off
}
