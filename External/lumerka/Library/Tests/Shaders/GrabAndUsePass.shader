/* A frosted panel: grabs the screen behind it, then draws the base pass
   of the diffuse shader. /* Comments nest. */ */
Shader "Hidden/Frosted" {
    Properties {
        _Blur ("Blur", Range(0.0, 8.0)) = 2.0
        _Env ("Reflection", Cube) = "" { TexGen CubeReflect }
    }
    SubShader {
        Tags { "Queue" = "Transparent" }
        GrabPass { Name "BEHIND" "_GrabTexture" Tags { "LightMode" = "Always" } }
        UsePass "Legacy/Diffuse/BASE"
        Pass {
            ZWrite Off
            Blend DstColor Zero
            SetTexture [_GrabTexture] { Matrix [_GrabMatrix] combine texture }
            SetTexture [_Env] { ConstantColor [_Tint] combine texture lerp(constant) previous, previous }
        }
    }
    Dependency "BaseMapShader" = "Legacy/Diffuse"
    Fallback "Unlit/Transparent Colored"
}
