gfx::Font keycap()
{
    gfx::Font font = Theme::Typography::label();
    font.design = gfx::FontDesign::rounded;
    return font;
}
