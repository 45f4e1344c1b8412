// GUI textures: the texture tinted by the vertex colour, cut by the GUI clip
// texture (its alpha is 0 outside the visible rectangle).
Shader "Hidden/Internal-GUITextureClip" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _GUIClipTexture ("Clip Texture", 2D) = "white" {}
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
                Combine texture * primary
            }
            SetTexture [_GUIClipTexture] {
                Combine previous, previous * texture alpha
            }
        }
    }
    Fallback Off
}
