Shader "Hidden/Internal-Default" {
    SubShader {
        Tags { "ForceSupported" = "True" }
        Pass {
            Cull Off
            SetTexture [_Dummy] { ConstantColor (1,0,1,1) combine constant }
        }
    }
}
