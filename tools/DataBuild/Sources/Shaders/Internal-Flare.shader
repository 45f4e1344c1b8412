// Lens flares: atlas cells of the flare texture tinted by the element's
// vertex colour, added over the image in front of everything.
Shader "Hidden/Internal-Flare" {
    SubShader {
        Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
        Lighting Off
        Cull Off
        ZWrite Off
        ZTest Always
        Fog { Mode Off }
        Blend One One
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "TexCoord", texcoord
        }
        Pass {
            SetTexture [_FlareTexture] {
                Combine texture * primary
            }
        }
    }
    Fallback Off
}
