// The widgets' and tiles' lit material: vertex lighting, one texture.
Shader "Legacy/Diffuse" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB)", 2D) = "white" {}
        [HideInInspector] _Cutoff ("Alpha cutoff", Range(0,1)) = 0.5
    }
    Category {
        Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
        Fog { Mode Global }
        SubShader {
            LOD 100
            Pass {
                Name "BASE"
                Tags { "LightMode" = "Vertex" }
                Material {
                    Diffuse [_Color]
                    Ambient [_Color]
                }
                Lighting On
                SeparateSpecular Off
                ColorMaterial AmbientAndDiffuse
                SetTexture [_MainTex] {
                    Combine texture * primary DOUBLE, texture * primary
                }
            }
        }
    }
    Fallback "VertexLit", 1
}
