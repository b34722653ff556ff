#pragma once
// The scripts an office may type, as rows of a QTest _data table with one QString column
// "text": letters that Windows-1252 holds and letters it lacks.
#include <QString>
#include <QtTest>

inline void AddOfficeScriptRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Latin with accents") << QString("Crème brûlée, São Paulo, Ærø, ß");
    QTest::newRow("Polish") << QString("Łódź, Gdańsk, Źdźbło żółw");
    QTest::newRow("Greek") << QString("Ωmega Αθήνα, οδός Ερμού");
    QTest::newRow("Japanese") << QString("東京都千代田区丸の内１−１");
}
