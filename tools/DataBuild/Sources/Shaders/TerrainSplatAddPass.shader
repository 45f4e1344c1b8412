// The terrain's further splat passes, four layers each, added onto the
// first pass: the first layer of the pass weighted by the red channel of the
// pass's alphamap.
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" {
    Properties {
        _Control ("Control (RGBA)", 2D) = "black" {}
        _Splat3 ("Layer 3 (A)", 2D) = "white" {}
        _Splat2 ("Layer 2 (B)", 2D) = "white" {}
        _Splat1 ("Layer 1 (G)", 2D) = "white" {}
        _Splat0 ("Layer 0 (R)", 2D) = "white" {}
        _MainTex ("BaseMap (RGB)", 2D) = "white" {}
    }
    SubShader {
        Tags { "SplatCount" = "4" "Queue" = "Geometry" "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "Vertex" }
            Blend One One
            ZWrite Off
            Material {
                Diffuse (1,1,1,1)
                Ambient (1,1,1,1)
            }
            Lighting On
            SetTexture [_Control] {
                Combine texture
            }
            SetTexture [_Splat0] {
                Combine texture * previous
            }
        }
    }
    Fallback Off
}
