// GUI text: the glyph texture's alpha with the text colour, cut by the GUI
// clip texture.
Shader "Hidden/Internal-GUITextureClipText" {
    Properties {
        _MainTex ("Font Texture", 2D) = "white" {}
        _Color ("Text Color", Color) = (1,1,1,1)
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
                constantColor [_Color]
                Combine constant * primary, texture alpha * constant
            }
            SetTexture [_GUIClipTexture] {
                Combine previous, previous * texture alpha
            }
        }
    }
    Fallback Off
}
