#pragma once

// Registers the icons under ":/images/"; later calls do nothing. Every
// window that shows them calls it before building its form.
void registerImages();
