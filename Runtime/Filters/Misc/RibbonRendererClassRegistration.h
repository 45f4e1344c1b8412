#pragma once

// The ribbon renderers: lines and trails.
void RegisterRibbonRendererClasses();
