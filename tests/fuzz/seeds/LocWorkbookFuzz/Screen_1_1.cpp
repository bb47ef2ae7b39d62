// Offers the source scan texts in several lookup forms, with one or two arguments.
void TScreen::Init()
{
    Show(Loc.Get("Play the game"));
    Show(Loc.GetC("Score: "));
    LOC_GET_HOITEM("Key", "key_pic");
    LOC_GET_STRING("Two\nlines");
    LOC_GET_SCRSTRING("Door", "door");
}
