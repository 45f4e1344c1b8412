// The terrain's detail meshes that do not wave: lit per vertex, the detail
// colour as the material colour, the atlas texture cut at _Cutoff.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
    Properties {
        _MainTex ("Main Texture", 2D) = "white" {}
        _Cutoff ("Cutoff", Range (0,1)) = 0.5
    }
    SubShader {
        Tags { "Queue" = "Geometry+200" "RenderType" = "Opaque" }
        AlphaTest Greater [_Cutoff]
        Pass {
            Tags { "LightMode" = "Vertex" }
            ColorMaterial AmbientAndDiffuse
            Lighting On
            SetTexture [_MainTex] {
                Combine texture * primary DOUBLE, texture * primary
            }
        }
    }
    Fallback Off
}
