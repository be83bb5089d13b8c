View badge() { return Symbol("wifi.slash").font(gfx::Font::system(9, gfx::FontWeight::semibold)); }
View reading(double size) { return Ticker{.parts = parts, .size = size, .weight = gfx::FontWeight::semibold}; }
gfx::Font semibold(const gfx::Font& f) { return gfx::Font{f.size, gfx::FontWeight::semibold, f.design}; }
View caption() { return Text("Taken").font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold)); }
View hero() { return Ticker{.parts = parts}.withFont(Theme::Typography::heroNumber()); }
