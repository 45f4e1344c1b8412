// The terrain's grass quads that face the camera. The fixed-function path
// has no vertex program to spread a quad's corners from its root, so it
// draws the atlas texture tinted by the detail colour, cut at _Cutoff,
// both faces.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
    Properties {
        _WavingTint ("Fade Color", Color) = (.7,.6,.5, 0)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _WaveAndDistance ("Wave and distance", Vector) = (12, 3.6, 1, 1)
        _Cutoff ("Cutoff", Range (0,1)) = 0.5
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
