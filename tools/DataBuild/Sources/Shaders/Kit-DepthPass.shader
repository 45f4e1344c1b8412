// The second pass of widget batches: writes the widgets' depth and no
// colour, so scene objects behind an interface panel are hidden by it.
Shader "Kit/Depth Pass" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Pass {
            Lighting Off
            Cull Off
            ZWrite On
            ZTest LEqual
            ColorMask 0
            Fog { Mode Off }
            AlphaTest Greater 0.01
            BindChannels {
                Bind "vertex", vertex
                Bind "TexCoord", texcoord
            }
            SetTexture [_MainTex] {
                Combine texture
            }
        }
    }
    Fallback Off
}
