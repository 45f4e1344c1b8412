// Screen-space GUI textures: the texture tinted by the vertex colour, at
// twice its brightness so that the default grey (0.5) shows the texture as
// it is, blended over the scene.
Shader "Hidden/Internal-GUITexture" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
    }
    SubShader {
        Tags { "ForceSupported" = "True" }
        Lighting Off
        Blend SrcAlpha OneMinusSrcAlpha
        Cull Off
        ZWrite Off
        ZTest Always
        Fog { Mode Off }
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "TexCoord", texcoord
        }
        Pass {
            SetTexture [_MainTex] {
                Combine texture * primary DOUBLE, texture alpha * primary DOUBLE
            }
        }
    }
    Fallback Off
}
