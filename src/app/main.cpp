#include "Entry.h"
#include "TForm1.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv, [] { Application->CreateForm(Form1); });
}
