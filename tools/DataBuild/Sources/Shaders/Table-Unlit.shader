// The table's opaque geometry: the texture tinted by the vertex colour, no
// lighting, seen from both sides.
Shader "Table/Unlit" {
    Properties {
        _MainTex ("Base (RGB)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Lighting Off
        Cull Off
        ZWrite On
        Fog { Mode Off }
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "TexCoord", texcoord
        }
        Pass {
            SetTexture [_MainTex] {
                Combine texture * primary
            }
        }
    }
    Fallback Off
}
