<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A translation that only the test puts into the working directory. -->
<TS version="2.1" language="de">
<context>
    <name>main</name>
    <message>
        <source>Log viewer</source>
        <translation>Protokollbetrachter aus dem Arbeitsverzeichnis</translation>
    </message>
</context>
</TS>
