// Halos: the falloff texture tinted by each halo's vertex colour, added
// over the image without writing depth.
Shader "Hidden/Internal-Halo" {
    SubShader {
        Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
        Lighting Off
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        Blend One One
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
            Bind "TexCoord", texcoord
        }
        Pass {
            SetTexture [_HaloFalloff] {
                Combine primary * texture alpha
            }
        }
    }
    Fallback Off
}
